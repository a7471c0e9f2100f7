#pragma once

// Where the keyboard goes, for tests of the Tab order: the control a Tab or Shift+Tab should
// reach, told from the window's focus chain alone, and keys pressed where the focus is, as a user
// presses them.

#include <Qt>

class QWidget;

namespace ui_test {

// The control after (`forward`) or before `from` in its window's focus chain that Tab reaches:
// one that takes the focus by Tab, is enabled and shows in the window. Null when no other control
// qualifies.
QWidget* tab_stop(const QWidget& from, bool forward);

// Tab, or Shift+Tab as X sends it (Backtab with Shift), to the widget that has the focus; false
// when none has.
bool press_tab(bool forward);

// The key pressed on the widget that has the focus; false when none has.
bool press_on_focus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Whether the focus is on `widget` or inside it.
bool focus_in(const QWidget& widget);

// Whether some of `widget` shows in its window: it is visible and the views that hold it (a
// scrolled page, a clipping parent) leave some of it in sight.
bool in_sight(const QWidget& widget);

}  // namespace ui_test
