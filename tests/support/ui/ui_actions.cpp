/*
 * Sends synthetic input straight to widgets: clicks and keys through QTest, and hover, leave and
 * wheel events through QApplication::sendEvent, so each is handled before the call returns. A null
 * point falls back to the widget's centre. wait_for_posted posts a queued call and waits for it
 * through wait_until.
 */
#include "ui/ui_actions.h"

#include <memory>

#include <QApplication>
#include <QMetaObject>
#include <QEnterEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace ui_test {

namespace {

// A point of (0,0) counts as omitted, so a click exactly at the top-left corner lands on the
// centre instead.
QPoint or_centre(QWidget* widget, QPoint pos) { return pos.isNull() ? widget->rect().center() : pos; }

}  // namespace

void click(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(widget, Qt::LeftButton, modifiers, or_centre(widget, pos));
}

void double_click(QWidget* widget, QPoint pos) {
  const QPoint at = or_centre(widget, pos);
  // The widget gets a whole click before the double click, as when a user double-clicks.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void right_click(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, or_centre(widget, pos));
}

void hover(QWidget* widget, QPoint pos) {
  const QPoint at = or_centre(widget, pos);
  const QPointF local{at};
  const QPointF global = widget->mapToGlobal(local);
  QEnterEvent enter{local, local, global};
  QApplication::sendEvent(widget, &enter);
  QMouseEvent move{QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier};
  QApplication::sendEvent(widget, &move);
}

void leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

bool wheel(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers) {
  const QPointF at{or_centre(widget, pos)};
  // An angle delta of -120 (eighths of a degree) is one standard notch toward the user, that is,
  // down. The event has no pixel delta and no scroll phase, and it is not inverted.
  QWheelEvent event(at, widget->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

void type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(widget, key, modifiers); }

void wait(int ms) { QTest::qWait(ms); }

bool wait_for_posted() {
  // Shared with the queued call, which may outlive a wait that gave up.
  auto delivered = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(QCoreApplication::instance(), [delivered] { *delivered = true; }, Qt::QueuedConnection);
  return wait_until([&] { return *delivered; });
}

}  // namespace ui_test
