#pragma once

// Whether a text view took the focus to be read: by Tab, a shortcut or an assistive tool, not by
// a click (which places the caret itself), a window coming back or a menu closing (which leave
// the caret where the user left it). A text view taking the focus to be read starts its caret
// where the reader looks.

#include <Qt>

namespace controls::reading_focus {

inline bool taken_to_read(Qt::FocusReason reason) {
  return reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace controls::reading_focus
