#pragma once

// The control that Tab or Shift+Tab gives the focus to is brought into sight by every scroll
// area that holds it, inner areas first. Qt's scroll area does so only when the focus moves on
// from a control inside it: Shift+Tab from a window's first control wraps round to its last one
// without, and a detail page's table below the fold would have the focus out of sight. A click
// scrolls nothing: what it lands on is in sight already.

class QApplication;

namespace controls::focus_in_sight {

// Call once with the application.
void follow(QApplication& application);

}  // namespace controls::focus_in_sight
