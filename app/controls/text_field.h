#pragma once

// The plain one-line label of sheets and detail pages. Its text is shown exactly as given,
// never as markup, so it may hold names from a cluster.

#include <QColor>
#include <QLabel>

namespace elements::common::text_field {

// A label without text, background or border, not selectable, in `color` at `font_size`
// pixels; the caller sets its text.
QLabel* title_text_field(const QColor& color, double font_size, QWidget* parent = nullptr);

}  // namespace elements::common::text_field
