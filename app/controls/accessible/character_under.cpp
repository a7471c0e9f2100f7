#include "app/controls/accessible/character_under.h"

#include <algorithm>

#include "app/controls/accessible/drawn_characters.h"

namespace controls::accessible::character_under {

namespace {

// How far from Qt's answer a character without glyphs is looked for: Qt is off by the spaces a
// row wraps after, a character or two.
constexpr int NEAR = 4;

}  // namespace

int in_row(const QTextLayout& layout, QStringView text, const QTextLine& row, qreal x) {
  const int start = row.textStart();
  const int end = start + row.textLength();
  const bool wraps = row.lineNumber() + 1 < layout.lineCount();
  // Qt's character under x; beside a wrapped row's logical end (its left, right to left), it
  // answers the next row's first character where the row's own last one is meant, and beside a
  // right-to-left row's start (its right), when the row follows a wrapped one, the row before's
  // last character.
  int found = std::max(row.xToCursor(x, QTextLine::CursorOnCharacter), start);
  if (wraps && found >= end) found = layout.previousCursorPosition(end);
  if (const auto drawn = drawn_characters::under(layout, text, row, x, found)) return *drawn;

  // No glyph there. On a right-to-left row that wraps after spaces, Qt's answer is off by their
  // width from where it places the caret: the place between a character's caret places decides,
  // looked for on either side of Qt's answer.
  const auto holds = [&](int position) {
    if (position < start || position >= end) return false;
    const qreal from = row.cursorToX(position);
    const qreal to = row.cursorToX(layout.nextCursorPosition(position));
    return std::min(from, to) <= x && x < std::max(from, to);
  };
  if (holds(found)) return found;
  int before = found;
  int after = found;
  for (int step = 0; step < NEAR; ++step) {
    before = layout.previousCursorPosition(before);
    if (holds(before)) return before;
    after = layout.nextCursorPosition(after);
    if (holds(after)) return after;
  }
  return found;
}

}  // namespace controls::accessible::character_under
