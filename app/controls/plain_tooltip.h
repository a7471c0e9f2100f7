#pragma once

// Tooltips that hold outside text (names and values from the cluster). Qt reads a tooltip that
// looks like markup as rich text; these are escaped, keep their line breaks and wrap at spaces
// (a long value would otherwise run past the screen).

#include <QString>

namespace controls::plain_tooltip {

inline QString plain_tooltip(const QString& text) {
  return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace controls::plain_tooltip
