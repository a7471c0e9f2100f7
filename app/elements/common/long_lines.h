#pragma once

// Lines too long to lay out at once (a minified JSON value of a megabyte is one line): a text
// view takes them as pieces, each a block of its own that it lays out when it comes into sight,
// and joins the pieces again wherever the text leaves the view (copying, its shown text).

#include <vector>

#include <QString>

namespace elements::common::long_lines {

inline constexpr qsizetype MAX_PIECE = 2000;

struct Pieces {
  // The text with a line break after each piece of a long line.
  QString text;
  // For each break added, the line of `text` it starts, counting the line that the text
  // continues as 0.
  std::vector<qsizetype> continued_lines;
};

// Breaks the lines of `text`, which continues a line of `line_length` characters, into pieces of
// at most MAX_PIECE characters: after the last space within a piece's last tenth when it has
// one, never inside a surrogate pair. `line_length` becomes the length of the last line.
Pieces break_long_lines(const QString& text, qsizetype& line_length);

}  // namespace elements::common::long_lines
