#pragma once

// The row a plain text edit draws at its top, found from where it draws its caret at each
// position: whatever side of the view the row starts on (a right-to-left row starts at its right
// edge), its positions are those whose caret stands across the view's first whole pixel row.

#include <QPlainTextEdit>

namespace ui_test {

// Positions of the document, the row's start included and its end excluded.
struct DrawnRow {
  int start = 0;
  int end = 0;
  bool holds(int position) const { return start <= position && position < end; }
};

DrawnRow top_row(const QPlainTextEdit& view);

}  // namespace ui_test
