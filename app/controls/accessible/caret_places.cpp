#include "app/controls/accessible/caret_places.h"

#include <QChar>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace controls::accessible::caret_places {

namespace {

// Glyphs a short line takes. A place then costs the glyphs of its line and those of its item
// before the line (Qt cuts its items every 4,096 characters), a few microseconds at most.
constexpr int SHORT_LINE = 64;

QTextOption option(QTextOption::WrapMode wrap) {
  QTextOption option;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setWrapMode(wrap);
  return option;
}

// Whether each caret place is the sum of the advances before it: no character that lays any of
// the line out right to left or opens an embedding, and no tab, whose width depends on where it
// stands.
bool places_add_up(const QString& text) {
  const auto size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (c == U'\t') return false;
    switch (QChar::direction(c)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirPDF:
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

CaretPlaces::CaretPlaces(const QString& shown, const QFont& font)
    : shown_(shown),
      font_(font),
      layout_(shown, font),
      places_(static_cast<std::size_t>(shown.size()) + 1, std::numeric_limits<qreal>::quiet_NaN()) {
  if (size() > SHORT_LINE && places_add_up(shown_)) {
    lay_out_short_lines();
  } else {
    lay_out_one_line();
  }
}

bool CaretPlaces::of(const QString& shown, const QFont& font) const {
  // The field hands out its own shared copy: the same characters need no comparison.
  const bool same_text = (shown.constData() == shown_.constData() && shown.size() == shown_.size()) || shown == shown_;
  return same_text && font == font_;
}

void CaretPlaces::lay_out_one_line() {
  layout_.setTextOption(option(QTextOption::NoWrap));
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
  line_starts_ = {0};
  line_shifts_ = {0.0};
}

void CaretPlaces::lay_out_short_lines() {
  short_lines_ = true;
  layout_.setTextOption(option(QTextOption::WrapAnywhere));
  layout_.beginLayout();
  // Qt counts a line's columns in glyphs, so a line never ends within a ligature.
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setNumColumns(SHORT_LINE);
  }
  layout_.endLayout();

  const int lines = layout_.lineCount();
  line_starts_.clear();
  line_shifts_.clear();
  for (int i = 0; i < lines; ++i) line_starts_.push_back(layout_.lineAt(i).textStart());
  qreal start = 0.0;
  for (int i = 0; i < lines; ++i) {
    const QTextLine line = layout_.lineAt(i);
    line_shifts_.push_back(start - line.x());
    start += line.cursorToX(i + 1 < lines ? line_starts_[i + 1] : size()) - line.x();
  }
}

int CaretPlaces::line_of(int offset) const {
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  return std::max(0, static_cast<int>(after - line_starts_.begin()) - 1);
}

qreal CaretPlaces::x(int offset) const {
  qreal& place = places_[static_cast<std::size_t>(offset)];
  if (std::isnan(place)) {
    const int line = line_of(offset);
    place = line_shifts_[static_cast<std::size_t>(line)] + layout_.lineAt(line).cursorToX(offset);
  }
  return place;
}

CaretPlaces::Character CaretPlaces::character_at(int offset) const {
  const int start = layout_.isValidCursorPosition(offset)
                        ? offset
                        : layout_.previousCursorPosition(offset, QTextLayout::SkipCharacters);
  return {start, layout_.nextCursorPosition(start, QTextLayout::SkipCharacters)};
}

drawn_characters::Span CaretPlaces::drawn(Character character) const {
  const auto between_caret_places = [&] {
    const qreal from = x(character.start);
    const qreal to = x(character.end);
    return drawn_characters::Span{std::min(from, to), std::max(from, to)};
  };
  if (short_lines_) return between_caret_places();
  if (drawn_.empty()) {
    constexpr qreal unknown = std::numeric_limits<qreal>::quiet_NaN();
    drawn_.assign(static_cast<std::size_t>(size()), {unknown, unknown});
  }
  drawn_characters::Span& span = drawn_[static_cast<std::size_t>(character.start)];
  if (std::isnan(span.left)) {
    const auto glyphs = drawn_characters::drawn(layout_.lineAt(0), character.start, character.end);
    span = glyphs ? *glyphs : between_caret_places();
  }
  return span;
}

int CaretPlaces::character_under(qreal place) const {
  // Short lines follow each other left to right, each from its first caret place.
  const auto after = std::partition_point(line_starts_.begin() + 1, line_starts_.end(),
                                          [&](int start) { return x(start) <= place; });
  const auto line = static_cast<std::size_t>(after - line_starts_.begin() - 1);
  const QTextLine laid = layout_.lineAt(static_cast<int>(line));
  const int found = laid.xToCursor(place - line_shifts_[line], QTextLine::CursorOnCharacter);
  if (!short_lines_) {
    if (const auto drawn = drawn_characters::under(layout_, shown_, laid, place, found)) return *drawn;
  }
  // Where two characters meet, Qt answers either: the character's own place decides (its left
  // edge in, its right edge out), looked for beside Qt's answer.
  const auto holds = [&](int offset) {
    if (offset < 0 || offset >= size()) return false;
    return drawn(character_at(offset)).holds(place);
  };
  if (holds(found)) return found;
  for (const int beside : {layout_.previousCursorPosition(found), layout_.nextCursorPosition(found)}) {
    if (holds(beside)) return beside;
  }
  return found;
}

}  // namespace controls::accessible::caret_places
