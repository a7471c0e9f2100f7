#pragma once

// The program's one focus mark: a ring in the theme's focus colour, parted from the control by a
// dark line, drawn over the edge of the control that has the keyboard focus by a mark laid over
// the control that follows the application's focus. Lying over the control, it shows whatever
// paints the control (Qt, the program or a style sheet) and on every background, even where the
// control fills its window to the edge. Only controls that Tab reaches wear it: a control that takes the focus from a
// click alone, or no focus, never shows a ring, and neither does a window. The ring takes ROOM
// pixels inside each edge: a control that Tab reaches keeps its text at least that far in, so
// that the ring never covers a glyph of it.

#include <QColor>

class QApplication;

namespace controls::focus_ring {

// The ring and the dark line inside it, from the control's edge in.
inline constexpr int ROOM = 3;

// From now on the ring, in `colour` with a line of `edge` inside it, follows the focus; call
// once with the application.
void follow(QApplication& application, QColor colour, QColor edge);

}  // namespace controls::focus_ring
