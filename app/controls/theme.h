#pragma once

// The application-wide look: the Fusion style with a dark palette built from the theme, and
// the interface font, so that menus, tool tips, scroll bars and dialogs match the windows on
// any desktop; and the focus, which wears its ring, is brought into sight wherever Tab takes it
// and is never lost.

#include <QPalette>

#include "app/controls/style.h"

class QApplication;

namespace controls::theme {

QPalette dark_palette(const style::Style& style);

// Call once, before any window exists.
void apply(QApplication& application, const style::Style& style);

}  // namespace controls::theme
