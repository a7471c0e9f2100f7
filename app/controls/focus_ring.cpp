#include "app/controls/focus_ring.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>

namespace controls::focus_ring {

namespace {

constexpr qreal WIDTH = 3.0;
constexpr qreal RADIUS = 4.0;

bool wears_ring(const QWidget* widget) {
  return widget != nullptr && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The frame belongs to the window of the control it marks and goes with it: a new one is made
// when the focus reaches a control after that.
QPointer<QFocusFrame>& frame() {
  static QPointer<QFocusFrame> shown;
  return shown;
}

void mark(QWidget* now) {
  QPointer<QFocusFrame>& shown = frame();
  if (!wears_ring(now)) {
    if (shown) shown->setWidget(nullptr);
    return;
  }
  if (!shown) shown = new QFocusFrame(now->window());
  shown->setWidget(now);
}

}  // namespace

void follow(QApplication& application) {
  QObject::connect(&application, &QApplication::focusChanged, &application,
                   [](QWidget*, QWidget* now) { mark(now); });
}

void paint(QPainter& painter, const QRect& frame, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, WIDTH));
  painter.setBrush(Qt::NoBrush);
  const qreal inset = WIDTH / 2;
  painter.drawRoundedRect(QRectF(frame).adjusted(inset, inset, -inset, -inset), RADIUS, RADIUS);
  painter.restore();
}

}  // namespace controls::focus_ring
