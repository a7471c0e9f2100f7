#pragma once

// Where a laid-out row draws its characters: each character spans the glyphs Qt paints for it,
// as the glyph runs of its range place them. Qt's caret places are no such span where the
// direction changes: the caret at the first character of a run that reads the other way stands
// at the run's far edge, and the caret place after a run's last character is wherever the next
// run starts, so a character's box taken from its caret place to the next one covers its
// neighbours. A glyph that draws several characters (a ligature: "fi", Arabic lam-alef) is shared
// among them in the order they read, a part for each character as Qt's caret steps through it;
// the bounds Qt 6.4 gives such a part are off (right to left, and the middle one of three).

#include <QStringView>
#include <QTextLayout>

#include <optional>

namespace controls::accessible::drawn_characters {

// A stretch of a row, in the layout's coordinates; it holds its left edge, not its right one.
struct Span {
  qreal left;
  qreal right;

  bool holds(qreal x) const { return left <= x && x < right; }
};

// Where `row` draws the character from `start` to `end` (a letter with its marks, a surrogate
// pair); none where it draws no glyph for it (a tab, a space the row wraps after).
std::optional<Span> drawn(const QTextLine& row, int start, int end);

// The character drawn at `x`, as the position of its start; none where no glyph of the row is
// drawn there. `text` is the layout's (a block's layout does not hand its text out). `guess` is
// tried first, with the characters beside it: Qt's own answer is one of them but at the edges of
// runs and beside the spaces a row wraps after. Otherwise the row is halved, never inside a
// ligature, until the character is found: a question costs at most three glyph runs of the row
// for each halving, whatever the text around it (and all of the row's, once, for a point past
// Qt's width of a row with a tab).
std::optional<int> under(const QTextLayout& layout, QStringView text, const QTextLine& row, qreal x, int guess);

}  // namespace controls::accessible::drawn_characters
