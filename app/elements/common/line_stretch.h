#pragma once

// The one rule a long line is laid out by, in stretches: a stretch laid out from the start of
// one of the line's rows has the whole line's rows, but for its last one, which the text after it
// may lengthen; that row starts the next stretch. A text view places its pieces' ends (pieced_text.h)
// and measures its height by this rule, so the two agree on every row.

#include <functional>
#include <limits>
#include <memory>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>

#include "app/elements/common/long_lines.h"

namespace elements::common::long_lines {

// How a text is laid out: its font, the document's option, and the formats of the text between
// two offsets (counted from the first).
struct TextStyle {
  QFont font;
  QTextOption option;
  std::function<QList<QTextLayout::FormatRange>(qsizetype from, qsizetype to)> formats;
};

// The direction of the line that starts at `line_start`: that of its first strong character (outside
// isolates), left to right when it has none. A stretch of the line takes it, not its own.
Qt::LayoutDirection line_direction(QStringView text, qsizetype line_start);

struct Stretch {
  // Its first `rows` lines are rows of the whole line.
  std::unique_ptr<QTextLayout> layout;
  int rows = 0;
  // Where the rows end: where the line's next row starts, or the line break that ends the line.
  qsizetype end = 0;
  bool line_ends = false;
};

// The rows of the line of `text` from `start`, where one of them starts, at `width`, the line
// laid out in `direction`. Where a stretch ends inside the line, its last row kept is checked as
// a block ending there lays it out: a row that fits only with the kerning (or joining) of its last
// character with the next would be wider once cut there, so the stretch ends a row earlier (or,
// when that is its first row, is taken longer).
// A row that holds `longest_row` characters and more of the line is taken as ending there: a
// measure of the widest row (as good as endless once wider than any screen) lays out no more of a
// megabyte line that never wraps. The stretch first takes `length` characters (or the rest of
// its line), and twice as many while one row holds them all.
Stretch lay_out_stretch(const QString& text, qsizetype start, qreal width, const TextStyle& style,
                        Qt::LayoutDirection direction,
                        qsizetype longest_row = std::numeric_limits<qsizetype>::max(),
                        qsizetype length = MAX_PIECE);

}  // namespace elements::common::long_lines
