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

// Runs posted events and timers for `ms` milliseconds.
void wait(int ms);
// Runs events until `condition` holds or `timeout_ms` passes; returns the condition.
template <typename Condition>
bool wait_until(Condition condition, int timeout_ms = 5000);

}  // namespace ui_test

#include "ui_actions_inl.h"
