#pragma once

// Input as a user gives it, for interface tests: clicks with modifiers, hover, the wheel, typing.

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace ui_test {

// A press and release of the left button at `pos` (the widget's centre when omitted).
void click(QWidget* widget, QPoint pos = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void double_click(QWidget* widget, QPoint pos = {});
void right_click(QWidget* widget, QPoint pos = {});

// The pointer enters the widget and moves to `pos`; leave() sends it away again.
void hover(QWidget* widget, QPoint pos = {});
void leave(QWidget* widget);

// One notch of the wheel down at `pos` (the widget's centre when omitted); returns whether the
// widget accepted it.
bool wheel(QWidget* widget, QPoint pos = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Key presses of each character, as typed.
void type(QWidget* widget, const QString& text);
void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs posted events and timers for `ms` milliseconds. Under load that may be a single pass over
// the events: a chain of them (a layout that asks its parent's layout again) is not done by then.
// Before an assertion, wait on a condition instead.
void wait(int ms);
// Runs events until `condition` holds or `timeout_ms` passes; returns the condition. The bound
// only keeps a broken test from hanging: a busy machine may take seconds.
template <typename Condition>
bool wait_until(Condition condition, int timeout_ms = 10000);
// Runs events until every event posted before the call has been delivered (a queued call posted
// now comes after them); returns false when that takes longer than wait_until's bound. What
// those events post in turn may still wait. For "nothing else happens": whatever an action
// posted has come by then.
bool wait_for_posted();

}  // namespace ui_test

#include "ui_actions_inl.h"
