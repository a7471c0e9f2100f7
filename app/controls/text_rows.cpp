#include "app/controls/text_rows.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace controls::text_rows {

namespace {

// Qt offsets a top row that is not its block's first by the natural height of the rows above it,
// while rows stand on whole pixels: the row above ends a fraction of a pixel inside the view. The
// row drawn at the top is the first that reaches past the view's first pixel row.
constexpr qreal FIRST_WHOLE_PIXEL = 1;

}  // namespace

Row at_top(const QTextBlock& first, QPointF offset) {
  Row last;
  qreal top = offset.y();
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (!block.isVisible()) continue;
    // Lays the block out.
    const qreal height = block.document()->documentLayout()->blockBoundingRect(block).height();
    const QTextLayout& rows = *block.layout();
    for (int i = 0; i < rows.lineCount(); ++i) {
      last = {block, rows.lineAt(i)};
      if (top + rows.position().y() + last.line.y() + last.line.height() > FIRST_WHOLE_PIXEL) return last;
    }
    top += height;
  }
  // Drawn from past the text's end: its last row is the nearest.
  return last;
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

void recount(const QPlainTextEdit& view) {
  QAbstractTextDocumentLayout& layout = *view.document()->documentLayout();
  emit layout.documentSizeChanged(layout.documentSize());
}

}  // namespace controls::text_rows
