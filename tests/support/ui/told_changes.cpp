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
    case QAccessible::ValueChanged:
      told_->changes.push_back("value " +
                               static_cast<QAccessibleValueChangeEvent*>(event)->value().toString().toStdString());
      break;
    case QAccessible::StateChanged: {
      QAccessibleInterface* item = event->accessibleInterface();
      if (!static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().selected || item == nullptr) break;
      told_->changes.push_back(item->text(QAccessible::Name).toStdString() +
                               (item->state().selected ? " selected" : " unselected"));
      break;
    }
    default:
      break;
  }
}

}  // namespace ui_test
