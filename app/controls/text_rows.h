#pragma once

// Rows of a plain text view as the user sees them: the row drawn at its top, and where a row is
// in the view's count of rows (which its scroll bar counts in). Shared by the views that keep a
// reader's place: a long value's and the Logs page's.

#include <utility>

#include <QPlainTextEdit>
#include <QTextCursor>

namespace controls::text_rows {

// A cursor at the row drawn at the view's top, found as a click there would.
QTextCursor at_top(const QPlainTextEdit& view);

// The positions of the document where the row holding `cursor` starts and ends (the cursor's own
// position, twice, in a block not laid out).
std::pair<int, int> row_of(const QTextCursor& cursor);

// The number of the row holding `position` in the view's count: its block's rows are laid out
// for it.
int row_number(const QPlainTextEdit& view, int position);

}  // namespace controls::text_rows
