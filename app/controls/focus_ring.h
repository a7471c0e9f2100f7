#pragma once

// The program's one focus mark: a ring in the theme's focus colour around the control that has
// the keyboard focus, drawn by a single Qt focus frame that follows the application's focus and
// sits above the control, so that the same ring shows on Qt's own controls, on the ones the
// program paints itself and on the ones a style sheet paints, on every background. Only controls
// that Tab reaches wear it: a control that takes the focus from a click alone, or no focus,
// never shows a ring, and neither does a window.

#include <QColor>

class QApplication;
class QPainter;
class QRect;

namespace controls::focus_ring {

// How far the ring reaches outside the control's bounds, in pixels.
constexpr int OUTSIDE = 2;

// From now on the ring follows the focus; call once with the application.
void follow(QApplication& application);

// Draws the ring into `frame`, the control's bounds grown by OUTSIDE on every side: a band that
// lies mostly outside the control and a pixel into it, so that it still shows where the control
// touches the edge of its window.
void paint(QPainter& painter, const QRect& frame, const QColor& colour);

}  // namespace controls::focus_ring
