/*
 * An application-wide event filter watches every widget's FocusIn; when Tab or Shift+Tab brought
 * the focus, it walks up the control's parents and asks each enclosing scroll area to bring the
 * control into view.
 */
#include "app/controls/focus_in_sight.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace controls::focus_in_sight {

namespace {

class Follower final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    auto* control = static_cast<QWidget*>(watched);
    for (QWidget* holder = control->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(holder);
      // Only an area whose content widget holds the control scrolls; walking outward from the
      // control makes inner areas scroll before outer ones.
      if (area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(control))
        area->ensureWidgetVisible(control);
    }
    return false;
  }
};

}  // namespace

void follow(QApplication& application) { application.installEventFilter(new Follower(&application)); }

}  // namespace controls::focus_in_sight
