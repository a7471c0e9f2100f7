#include "app/controls/accessible/drawn_characters.h"

#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace controls::accessible::drawn_characters {

namespace {

// Qt places glyphs in 64ths of a pixel: closer than a quarter of one is the same place.
constexpr qreal ROUNDING = 1.0 / 256;

// How far a ligature is followed from a character: far longer than any a font makes.
constexpr int LIGATURE = 32;

std::optional<Span> united(const std::optional<Span>& a, const Span& b) {
  return a ? Span{std::min(a->left, b.left), std::max(a->right, b.right)} : b;
}

Span bounds_of(const QGlyphRun& run) {
  const QRectF bounds = run.boundingRect();
  return {bounds.left(), bounds.right()};
}

// The glyphs of a run where they stand, each as wide as the font makes it (kerning may narrow
// it where it is laid out). A mark moved onto its letter advances nothing and is left out.
std::optional<Span> glyphs_of(const QGlyphRun& run) {
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
  std::optional<Span> span;
  for (qsizetype i = 0; i < glyphs.size() && i < positions.size() && i < advances.size(); ++i) {
    if (advances[i].x() > 0) span = united(span, {positions[i].x(), positions[i].x() + advances[i].x()});
  }
  return span;
}

bool same(const Span& a, const Span& b) {
  return std::abs(a.left - b.left) < ROUNDING && std::abs(a.right - b.right) < ROUNDING;
}

// The glyphs drawn for the characters from `start` to `end`, where one run draws them.
std::optional<Span> glyphs_of(const QTextLine& row, int start, int end) {
  const QList<QGlyphRun> runs = row.glyphRuns(start, end - start);
  return runs.size() == 1 ? glyphs_of(runs[0]) : std::nullopt;
}

// Where the glyphs of the characters from `start` to `end` are laid out, as Qt bounds them: right
// wherever the characters draw their glyphs whole.
std::optional<Span> bounds_of(const QTextLine& row, int start, int end) {
  std::optional<Span> span;
  for (const QGlyphRun& run : row.glyphRuns(start, end - start)) span = united(span, bounds_of(run));
  return span;
}

// The part of a run that draws the characters from `start` to `end`. Bounds narrower than the
// glyphs are either kerned or a share of a ligature: where the characters beside them draw the
// same glyphs, those are shared evenly among all the characters they draw, as Qt's caret steps
// through them, in the run's direction.
Span part_of(const QTextLine& row, const QGlyphRun& run, int start, int end) {
  const Span bounds = bounds_of(run);
  const std::optional<Span> glyphs = glyphs_of(run);
  if (!glyphs || bounds.right - bounds.left >= glyphs->right - glyphs->left - ROUNDING) return bounds;

  const int row_start = row.textStart();
  const int row_end = row_start + row.textLength();
  int first = start;
  while (first > row_start && start - first < LIGATURE) {
    const auto before = glyphs_of(row, first - 1, first);
    if (!before || !same(*before, *glyphs)) break;
    --first;
  }
  int last = end;
  while (last < row_end && last - end < LIGATURE) {
    const auto after = glyphs_of(row, last, last + 1);
    if (!after || !same(*after, *glyphs)) break;
    ++last;
  }
  if (first == start && last == end) return bounds;
  const auto whole = bounds_of(row, first, last);
  if (!whole) return bounds;
  const qreal share = (whole->right - whole->left) / (last - first);
  const qreal from = share * (start - first);
  const qreal to = share * (end - first);
  if (run.isRightToLeft()) return {whole->right - to, whole->right - from};
  return {whole->left + from, whole->left + to};
}

// Whether a glyph of the characters from `start` to `end` is drawn at `x`, where none of their
// glyphs draws a character beside them: Qt bounds whole glyphs right.
bool whole_glyphs_hold(const QTextLine& row, int start, int end, qreal x) {
  const QList<QGlyphRun> runs = row.glyphRuns(start, end - start);
  return std::ranges::any_of(runs, [x](const QGlyphRun& run) { return bounds_of(run).holds(x); });
}

}  // namespace

std::optional<Span> drawn(const QTextLine& row, int start, int end) {
  std::optional<Span> span;
  if (end <= start) return span;
  for (const QGlyphRun& run : row.glyphRuns(start, end - start)) span = united(span, part_of(row, run, start, end));
  return span;
}

std::optional<int> under(const QTextLayout& layout, QStringView text, const QTextLine& row, qreal x, int guess) {
  const int start = row.textStart();
  const int end = start + row.textLength();
  if (start >= end) return std::nullopt;
  // Beside the row's text nothing is drawn (nor is anything past its last glyph, spaces a row
  // wraps after). Qt's natural width of a row with a tab may leave out glyphs it draws (a
  // right-to-left run after the tab): there the glyphs' own bounds count too.
  const QRectF natural = row.naturalTextRect();
  std::optional<Span> drawn_text = Span{natural.left(), natural.right()};
  const auto beside = [&] { return x < drawn_text->left - ROUNDING || x >= drawn_text->right + ROUNDING; };
  if (beside() && text.mid(start, end - start).contains(QLatin1Char('\t'))) {
    for (const QGlyphRun& run : row.glyphRuns()) drawn_text = united(drawn_text, bounds_of(run));
  }
  if (beside()) return std::nullopt;
  const auto next = [&](int position) {
    return std::min(layout.nextCursorPosition(position, QTextLayout::SkipCharacters), end);
  };
  const auto previous = [&](int position) {
    return std::max(layout.previousCursorPosition(position, QTextLayout::SkipCharacters), start);
  };
  // A position inside a letter with its marks goes to the letter's start.
  const auto character_of = [&](int position) {
    position = std::clamp(position, start, end - 1);
    return layout.isValidCursorPosition(position) ? position : previous(position);
  };
  const auto holds = [&](int character) {
    const auto span = drawn(row, character, next(character));
    return span && span->holds(x);
  };

  const int guessed = character_of(guess);
  for (const int candidate : {guessed, previous(guessed), next(guessed)}) {
    if (candidate < end && holds(candidate)) return candidate;
  }

  // Halves of the row, each cut where no glyph draws characters on both sides of it (looked for a
  // ligature's length from the middle).
  const auto cut_between = [&](int from, int to) {
    const int middle = std::max(character_of(from + (to - from) / 2), next(from));
    const auto cuts = [&](int cut) {
      const int before = previous(cut);
      const auto left = glyphs_of(row, before, cut);
      const auto right = glyphs_of(row, cut, next(cut));
      return !left || !right || !same(*left, *right);
    };
    for (int cut = middle, step = 0; cut > from && step < LIGATURE; cut = previous(cut), ++step) {
      if (cuts(cut)) return cut;
    }
    for (int cut = next(middle), step = 0; cut < to && step < LIGATURE; cut = next(cut), ++step) {
      if (cuts(cut)) return cut;
    }
    return middle;
  };
  int from = start;
  int to = end;
  while (next(from) < to) {
    const int cut = cut_between(from, to);
    if (whole_glyphs_hold(row, from, cut, x)) {
      to = cut;
    } else {
      from = cut;
    }
  }
  if (holds(from)) return from;
  // A ligature is cut where nothing else is: its glyph, drawn at x, draws each of its characters
  // on a part of its own.
  const auto glyph = glyphs_of(row, from, next(from));
  const auto part_of_it = [&](int character) {
    const auto glyphs = glyphs_of(row, character, next(character));
    return glyph && glyphs && same(*glyph, *glyphs);
  };
  for (int character = next(from); character < end && part_of_it(character); character = next(character)) {
    if (holds(character)) return character;
  }
  for (int character = from; character > start;) {
    character = previous(character);
    if (!part_of_it(character)) break;
    if (holds(character)) return character;
  }
  return std::nullopt;
}

}  // namespace controls::accessible::drawn_characters
