#include "app/elements/common/long_lines.h"

namespace elements::common::long_lines {

namespace {

// Where a piece that may run up to `limit` ends: after a space near its end, else at the limit
// unless that splits a surrogate pair.
qsizetype piece_end(const QString& text, qsizetype start, qsizetype limit) {
  for (qsizetype at = limit; at > limit - MAX_PIECE / 10 && at > start; --at) {
    if (text[at - 1] == QLatin1Char(' ')) return at;
  }
  if (limit - 1 > start && text[limit - 1].isHighSurrogate()) return limit - 1;
  return limit;
}

}  // namespace

Pieces break_long_lines(const QString& text, qsizetype& line_length) {
  Pieces pieces;
  qsizetype line = 0;
  qsizetype copied = 0;
  // Where the current line's characters start in `text` (before 0 when it began earlier).
  qsizetype line_start = -line_length;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] == QLatin1Char('\n')) {
      ++line;
      line_start = at + 1;
      continue;
    }
    if (at - line_start < MAX_PIECE) continue;
    // `at` would be the piece's first character past its bound.
    const qsizetype end = piece_end(text, std::max<qsizetype>(line_start, 0), at);
    pieces.text += QStringView(text).mid(copied, end - copied);
    pieces.text += QLatin1Char('\n');
    copied = end;
    ++line;
    pieces.continued_lines.push_back(line);
    line_start = end;
  }
  if (pieces.continued_lines.empty()) {
    pieces.text = text;
  } else {
    pieces.text += QStringView(text).mid(copied);
  }
  line_length = text.size() - line_start;
  return pieces;
}

}  // namespace elements::common::long_lines
