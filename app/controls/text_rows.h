#pragma once

// Rows of a plain text view as the user sees them: the row drawn at its top, and where a row is
// in the view's count of rows (which its scroll bar counts in). Shared by the views that keep a
// reader's place: a long value's and the Logs page's.

#include <QPlainTextEdit>
#include <QPointF>
#include <QTextBlock>
#include <QTextLayout>

namespace controls::text_rows {

// One row of a block laid out.
struct Row {
  QTextBlock block;
  QTextLine line;

  bool valid() const { return line.isValid(); }
  // Where the row starts and ends in the order of the text, whichever edge of the view it is
  // drawn from (a right-to-left row starts at the right); an invalid row is where its block starts.
  int start() const { return block.position() + (line.isValid() ? line.textStart() : 0); }
  int end() const { return start() + (line.isValid() ? line.textLength() : 0); }
};

// The row drawn at the top of a plain text edit that draws its document from `first` (its first
// visible block) at `offset` (its content offset): the one whose rect holds the view's first whole
// pixel row. Invalid where `first` is.
Row at_top(const QTextBlock& first, QPointF offset);

// The number of the row holding `position` in the view's count: its block's rows are laid out
// for it.
int row_number(const QPlainTextEdit& view, int position);

// Tells the view's scroll bar the document's rows as laid out now. The view counts its range
// when the document's size changes, not when the blocks it lays out as they come into sight turn
// out to take more or fewer rows than it counted.
void recount(const QPlainTextEdit& view);

}  // namespace controls::text_rows
