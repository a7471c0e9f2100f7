/*
 * Records what the accessibility bridge would be told by chaining a static handler onto
 * QAccessible's update handler for as long as an instance lives. The constructor turns the bridge
 * on, publishes itself in the static told_ and keeps the handler it replaces in previous_. The
 * destructor restores that handler and clears told_. Because told_ and previous_ are static,
 * events go to the instance constructed last. Text events fill both changes and edits, and the
 * other events fill only changes.
 */
#include "ui/told_changes.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "app/controls/accessible/removed_text.h"

namespace ui_test {

namespace {

QPlatformAccessibility* bridge() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

}  // namespace

ToldChanges::ToldChanges(const QObject* only) : only_(only) {
  controls::accessible::removed_text::install();
  bridge()->setActive(true);
  // told_ is set before the handler goes in, so the first event handle receives already has an
  // instance to record into.
  told_ = this;
  previous_ = QAccessible::installUpdateHandler(&ToldChanges::handle);
}

ToldChanges::~ToldChanges() {
  QAccessible::installUpdateHandler(previous_);
  told_ = nullptr;
  bridge()->setActive(false);
}

// Runs after the program's handler has mended the event, as the bridge would.
void ToldChanges::handle(QAccessibleEvent* event) {
  if (previous_ != nullptr) previous_(event);
  // With `only_` set, objects are compared by pointer and events of any other object are dropped.
  if (told_ == nullptr || (told_->only_ != nullptr && event->object() != told_->only_)) return;
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
      told_->changes.push_back("+" + insert->textInserted().toStdString());
      told_->edits.push_back({insert->changePosition(), {}, insert->textInserted()});
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
      told_->changes.push_back("-" + remove->textRemoved().toStdString());
      told_->edits.push_back({remove->changePosition(), remove->textRemoved(), {}});
      break;
    }
    case QAccessible::TextUpdated: {
      const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
      // An update is two entries in changes, removal then insertion, but a single edit, so
      // replayed_on swaps the removed text for the inserted in one step.
      told_->changes.push_back("-" + update->textRemoved().toStdString());
      told_->changes.push_back("+" + update->textInserted().toStdString());
      told_->edits.push_back({update->changePosition(), update->textRemoved(), update->textInserted()});
      break;
    }
    case QAccessible::ValueChanged:
      told_->changes.push_back("value " +
                               static_cast<QAccessibleValueChangeEvent*>(event)->value().toString().toStdString());
      break;
    case QAccessible::DescriptionChanged:
      if (QAccessibleInterface* item = event->accessibleInterface())
        told_->changes.push_back("description " + item->text(QAccessible::Description).toStdString());
      break;
    case QAccessible::StateChanged: {
      QAccessibleInterface* item = event->accessibleInterface();
      const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
      // The state is read after the change: a row whose selected flag changed and that is now
      // selected is told as its name plus " selected". Both flags changing in one event give two
      // entries.
      if (item == nullptr) break;
      const std::string name = item->text(QAccessible::Name).toStdString();
      if (changed.selected) told_->changes.push_back(name + (item->state().selected ? " selected" : " unselected"));
      if (changed.checked) told_->changes.push_back(name + (item->state().checked ? " checked" : " unchecked"));
      break;
    }
    default:
      break;
  }
}

std::expected<QString, std::string> ToldChanges::replayed_on(QString text) const {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    const auto at = [&] { return "edit " + std::to_string(i) + " at " + std::to_string(edit.position); };
    // A position equal to the size is accepted, as an insertion at the end.
    if (edit.position < 0 || edit.position > text.size()) {
      return std::unexpected(at() + ": outside the text of " + std::to_string(text.size()));
    }
    // mid stops at the text's end, so a removal running past it fails here. With text "abc" and an
    // edit at 1 removing "bx", mid(1, 2) gives "bc" and the check fails.
    if (text.mid(edit.position, edit.removed.size()) != edit.removed) {
      return std::unexpected(at() + ": removes \"" + edit.removed.toStdString() + "\" where the text has \"" +
                             text.mid(edit.position, edit.removed.size()).toStdString() + "\"");
    }
    text.replace(edit.position, edit.removed.size(), edit.inserted);
  }
  return text;
}

}  // namespace ui_test

