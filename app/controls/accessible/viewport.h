#pragma once

// Qt 6.4 makes a scroll area the focus proxy of its viewport, and a widget whose proxy has the
// keyboard calls itself focused: while a scroll area has the keyboard (a path bar after a click
// on a selector, a detail page), its viewport says it is focused too, two objects at once. What
// assistive tools see here instead: a plain viewport, as Qt describes it, focused only when it
// has the keyboard itself.

namespace controls::accessible::viewport {

// Every viewport of Qt's own class (QWidget) answers with this interface. Call once
// QApplication is constructed.
void install();

}  // namespace controls::accessible::viewport
