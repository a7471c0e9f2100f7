#include "app/controls/focus_ring.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>

namespace controls::focus_ring {

namespace {

constexpr qreal WIDTH = 2.0;
constexpr qreal RADIUS = 4.0;
// The ring, then its dark line of one pixel.
static_assert(ROOM == WIDTH + 1.0);

bool wears_ring(const QWidget* widget) {
  return widget != nullptr && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The ring over one control, a child of it that covers it whole and takes no input. A focus
// frame by class, so that assistive tools leave it out of the control's children; it is
// placed by this mark alone, never by the focus frame's own following.
class Mark final : public QFocusFrame {
 public:
  Mark(QWidget& control, QColor colour, QColor edge) : QFocusFrame(&control), colour_(colour), edge_(edge) {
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

  // The ring, then a dark line inside it: the ring shows on dark backgrounds, the line parts it
  // from a bright or blue control such as a sheet's button.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF area(rect());
    const qreal ring = WIDTH / 2;
    painter.setPen(QPen(colour_, WIDTH));
    painter.drawRoundedRect(area.adjusted(ring, ring, -ring, -ring), RADIUS, RADIUS);
    const qreal line = WIDTH + 0.5;
    painter.setPen(QPen(edge_, 1.0));
    painter.drawRoundedRect(area.adjusted(line, line, -line, -line), RADIUS - ring, RADIUS - ring);
  }

 private:
  QColor colour_;
  QColor edge_;
};

}  // namespace

void follow(QApplication& application, QColor colour, QColor edge) {
  QObject::connect(&application, &QApplication::focusChanged, &application, [colour, edge](QWidget*, QWidget* now) {
    static QPointer<Mark> shown;
    // The mark goes with the control it marks when that is released first.
    delete shown.data();
    if (wears_ring(now)) shown = new Mark(*now, colour, edge);
  });
}

}  // namespace controls::focus_ring
