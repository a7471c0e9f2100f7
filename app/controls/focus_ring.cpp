#include "app/controls/focus_ring.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>

namespace controls::focus_ring {

namespace {

constexpr qreal WIDTH = 2.5;
constexpr qreal RADIUS = 4.0;

bool wears_ring(const QWidget* widget) {
  return widget != nullptr && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The ring over one control, a child of it that covers it whole and takes no input. A focus
// frame by class, so that assistive tools leave it out of the control's children; it is
// placed by this mark alone, never by the focus frame's own following.
class Mark final : public QFocusFrame {
 public:
  Mark(QWidget& control, QColor colour) : QFocusFrame(&control), colour_(colour) {
    setGeometry(control.rect());
    control.installEventFilter(this);
    show();
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      // A child added later (a scroll area's scroll bar, an editor) would cover the ring.
      if (event->type() == QEvent::ChildAdded) raise();
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, WIDTH));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = WIDTH / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), RADIUS, RADIUS);
  }

 private:
  QColor colour_;
};

}  // namespace

void follow(QApplication& application, QColor colour) {
  QObject::connect(&application, &QApplication::focusChanged, &application, [colour](QWidget*, QWidget* now) {
    static QPointer<Mark> shown;
    // The mark goes with the control it marks when that is released first.
    delete shown.data();
    if (wears_ring(now)) shown = new Mark(*now, colour);
  });
}

}  // namespace controls::focus_ring
