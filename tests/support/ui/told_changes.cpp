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
  if (told_ == nullptr || (told_->only_ != nullptr && event->object() != told_->only_)) return;
  switch (event->type()) {
    case QAccessible::TextInserted:
      told_->changes.push_back("+" + static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().toStdString());
      break;
    case QAccessible::TextRemoved:
      told_->changes.push_back("-" + static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().toStdString());
      break;
    case QAccessible::TextUpdated: {
      const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
      told_->changes.push_back("-" + update->textRemoved().toStdString());
      told_->changes.push_back("+" + update->textInserted().toStdString());
      break;
    }
    case QAccessible::StateChanged: {
      QAccessibleInterface* item = event->accessibleInterface();
      const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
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

}  // namespace ui_test
