#include "app/controls/focus_keeper.h"

#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace controls::focus_keeper {

namespace {

// A control that Tab gives the focus to, as Qt's own Tab picks them: it takes the focus by Tab
// itself (not through a proxy), shows and is enabled.
bool tab_stop(const QWidget& widget) {
  return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.focusProxy() == nullptr &&
         !widget.isWindow() && widget.isVisible() && widget.isEnabled();
}

// The first tab stop inside `part`, in its window's focus chain (the order Tab follows); null
// when it holds none.
QWidget* first_stop_in(QWidget& part) {
  for (QWidget* widget = part.nextInFocusChain(); widget != nullptr && widget != &part;
       widget = widget->nextInFocusChain()) {
    if (tab_stop(*widget) && part.isAncestorOf(widget)) return widget;
  }
  return nullptr;
}

class Keeper final : public QObject {
 public:
  explicit Keeper(QApplication& application) : QObject(&application) {
    application.installEventFilter(this);
    connect(&application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focus_moved(now); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Hide:
        if (watched == QApplication::focusWidget()) schedule();
        break;
      case QEvent::Show:
        // A page that holds the focus without taking it shows its first control.
        if (holder_ != nullptr && watched->isWidgetType() && holder_->isAncestorOf(static_cast<QWidget*>(watched)))
          schedule();
        break;
      case QEvent::WindowActivate:
        schedule();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Where the focus is now, with every part of the window around it: where it goes next, when it
  // is lost, is looked for from there out.
  void focus_moved(QWidget* now) {
    if (now != nullptr) {
      trail_.clear();
      for (QWidget* part = now; part != nullptr && !part->isWindow(); part = part->parentWidget())
        trail_.emplace_back(part);
    }
    schedule();
  }

  // After the events of the change: a tab closed, a page switched and built, a window shown.
  void schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      scheduled_ = false;
      settle();
    });
  }

  void settle() {
    holder_ = nullptr;
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr || !window->isVisible() || QApplication::activePopupWidget() != nullptr) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == window && focus->isVisible()) {
      // A part that takes no focus of its own (a page a stack switched to) hands it on to its
      // first control, once it has one; the menu bar, which Alt gives it, has none.
      if (focus == window || focus->focusPolicy() != Qt::NoFocus) return;
      if (QWidget* stop = first_stop_in(*focus)) {
        stop->setFocus(Qt::OtherFocusReason);
      } else {
        holder_ = focus;
      }
      return;
    }
    for (const QPointer<QWidget>& part : trail_) {
      if (part == nullptr || part->window() != window || !part->isVisible()) continue;
      if (QWidget* stop = first_stop_in(*part)) {
        stop->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
    QWidget* stop = first_stop_in(*window);
    (stop != nullptr ? stop : window)->setFocus(Qt::OtherFocusReason);
  }

  std::vector<QPointer<QWidget>> trail_;
  // The focused part that takes no focus and holds no control yet.
  QPointer<QWidget> holder_;
  bool scheduled_ = false;
};

}  // namespace

void keep(QApplication& application) { new Keeper(application); }

}  // namespace controls::focus_keeper
