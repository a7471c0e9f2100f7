#include "app/controls/text_rows.h"

#include <QAbstractTextDocumentLayout>
#include <QPoint>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace controls::text_rows {

// Qt offsets a top row that is not its block's first by the natural height of the rows above it,
// while rows stand on whole pixels: the row above ends a fraction of a pixel inside the view. The
// row drawn at the top is the one at its first whole pixel.
QTextCursor at_top(const QPlainTextEdit& view) { return view.cursorForPosition(QPoint(0, 1)); }

std::pair<int, int> row_of(const QTextCursor& cursor) {
  const QTextBlock block = cursor.block();
  const QTextLayout* rows = block.layout();
  const QTextLine row = rows != nullptr ? rows->lineForTextPosition(cursor.positionInBlock()) : QTextLine();
  if (!row.isValid()) return {cursor.position(), cursor.position()};
  const int start = block.position() + row.textStart();
  return {start, start + row.textLength()};
}

int row_number(const QPlainTextEdit& view, int position) {
  const QTextDocument& document = *view.document();
  const QTextBlock block = document.findBlock(position);
  if (!block.isValid()) return 0;
  // Lays the block out.
  document.documentLayout()->blockBoundingRect(block);
  const QTextLine row = block.layout()->lineForTextPosition(position - block.position());
  return block.firstLineNumber() + (row.isValid() ? row.lineNumber() : 0);
}

}  // namespace controls::text_rows
