#pragma once

// The character of a laid-out row under a point: the one whose glyphs the row draws there
// (drawn_characters); right to left, its logical offset. Where no glyph is drawn (a tab, the
// spaces a row wraps after), the one whose stretch between its caret places holds the point's x.
// Beside the row, the offset at that end of it: the row's last character where the row wraps,
// the offset after it where its line ends.

#include <QStringView>
#include <QTextLayout>

namespace controls::accessible::character_under {

// `x` in the layout's coordinates; the answer is a position of `layout`'s text, `text` (a block's
// layout does not hand its text out).
int in_row(const QTextLayout& layout, QStringView text, const QTextLine& row, qreal x);

}  // namespace controls::accessible::character_under
