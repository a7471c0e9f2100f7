#pragma once

// Lines too long to lay out at once (a minified JSON value of a megabyte is one line): a text
// view takes them as pieces, each a block of its own that it lays out when it comes into sight,
// and joins the pieces again wherever the text leaves the view (copying, its shown text).

#include <vector>

#include <QString>
#include <QStringView>

namespace elements::common::long_lines {

inline constexpr qsizetype MAX_PIECE = 2000;

// The length of the line break that starts at `at`, as a text document reads the text (it starts
// a new block at each): 2 for "\r\n", 1 for "\n", a lone "\r", U+2029 and the frame marks U+FDD0
// and U+FDD1; 0 where none starts. U+2028 breaks a line inside its block and is no such break.
qsizetype line_break_length(QStringView text, qsizetype at);

struct Pieces {
  // The text with a "\n" after each piece of a long line.
  QString text;
  // Where each line of `text` after the first starts in the text broken: after a line break of
  // its own, or where the piece before it ends. The line breaks of `text` are those of
  // line_break_length.
  std::vector<qsizetype> line_starts;
};

// Breaks the lines of `text`, which continues a line of `line_length` characters, into pieces of
// at most MAX_PIECE characters: after the last space within a piece's last tenth when it has
// one, never inside a surrogate pair. `line_length` becomes the length of the last line.
Pieces break_long_lines(const QString& text, qsizetype& line_length);

}  // namespace elements::common::long_lines
