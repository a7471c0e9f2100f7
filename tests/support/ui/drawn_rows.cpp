#include "ui/drawn_rows.h"

#include <QTextBlock>
#include <QTextCursor>

namespace ui_test {

namespace {

// The first position from `from` to `to` whose caret rect has `after` true; `to` when none has.
// Carets stand in the rows' order, so `after` turns true once and stays.
template <typename After>
int first_caret(const QPlainTextEdit& view, int from, int to, After after) {
  QTextCursor caret(view.document());
  while (from < to) {
    const int middle = from + (to - from) / 2;
    caret.setPosition(middle);
    if (after(view.cursorRect(caret))) {
      to = middle;
    } else {
      from = middle + 1;
    }
  }
  return to;
}

}  // namespace

DrawnRow top_row(const QPlainTextEdit& view) {
  // Only the block is taken from the click: which of its rows holds a point, and so where the row
  // starts, is read from the carets.
  const QTextBlock block = view.cursorForPosition(QPoint(0, 1)).block();
  const int first = block.position();
  const int last = first + block.length() - 1;
  const int start = first_caret(view, first, last, [](const QRect& caret) { return caret.top() + caret.height() > 1; });
  QTextCursor at_start(view.document());
  at_start.setPosition(start);
  const int row_top = view.cursorRect(at_start).top();
  const int end = first_caret(view, start, last, [row_top](const QRect& caret) { return caret.top() > row_top; });
  return {start, end == start ? end + 1 : end};
}

}  // namespace ui_test
