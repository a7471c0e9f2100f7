#include "app/elements/common/long_lines.h"

#include <algorithm>

namespace elements::common::long_lines {

namespace {

// Where a piece that may run up to `limit` ends: after a space near its end, else at the limit
// unless that splits a surrogate pair. A pair that starts the text on the limit (the line began
// before it) goes whole to the next piece, which leaves this text's part of the piece empty.
qsizetype piece_end(const QString& text, qsizetype start, qsizetype limit) {
  for (qsizetype at = limit; at > limit - MAX_PIECE / 10 && at > start; --at) {
    if (text[at - 1] == QLatin1Char(' ')) return at;
  }
  if (limit > start && text[limit - 1].isHighSurrogate()) return limit - 1;
  return limit;
}

}  // namespace

qsizetype line_break_length(QStringView text, qsizetype at) {
  switch (text[at].unicode()) {
    case u'\r':
      return at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? 2 : 1;
    case u'\n':
    case u'\u2029':
    case u'\uFDD0':
    case u'\uFDD1':
      return 1;
    default:
      return 0;
  }
}

Pieces break_long_lines(const QString& text, qsizetype& line_length) {
  Pieces pieces;
  qsizetype copied = 0;
  // Where the current line's characters start in `text` (before 0 when it began earlier).
  qsizetype line_start = -line_length;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (const qsizetype line_break = line_break_length(text, at); line_break > 0) {
      at += line_break - 1;
      line_start = at + 1;
      pieces.line_starts.push_back(line_start);
      continue;
    }
    if (at - line_start < MAX_PIECE) continue;
    // `at` would be the piece's first character past its bound.
    const qsizetype end = piece_end(text, std::max<qsizetype>(line_start, 0), at);
    pieces.text += QStringView(text).mid(copied, end - copied);
    pieces.text += QLatin1Char('\n');
    copied = end;
    pieces.line_starts.push_back(end);
    line_start = end;
  }
  if (pieces.text.isEmpty()) {
    pieces.text = text;
  } else {
    pieces.text += QStringView(text).mid(copied);
  }
  line_length = text.size() - line_start;
  return pieces;
}

}  // namespace elements::common::long_lines
