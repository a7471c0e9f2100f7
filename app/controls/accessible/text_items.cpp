#include "app/controls/accessible/text_items.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace controls::accessible::text_items {

namespace {

Item none() { return {}; }

Item span(const QString& text, int start, int end) { return {text.mid(start, end - start), start, end}; }

int size_of(const QString& text) { return static_cast<int>(text.size()); }

// Lines end after a line feed; the boundary finder's lines are break opportunities, not lines.
// `offset` lies within the text, which is not empty.
Item line(Side side, const QString& text, int offset) {
  const int length = size_of(text);
  if (side == Side::After) {
    const auto feed = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1)));
    if (feed < 0) return none();
    offset = feed + 1;
  } else if (side == Side::Before) {
    offset = static_cast<int>(text.lastIndexOf(QChar::LineFeed, std::max(offset - 1, 0)));
    if (offset < 0) return none();
  }
  const int start = offset > 0 ? static_cast<int>(text.lastIndexOf(QChar::LineFeed, offset - 1)) + 1 : 0;
  int end = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1))) + 1;
  if (end <= 0 || end > length) end = length;
  return span(text, start, end);
}

std::optional<QTextBoundaryFinder::BoundaryType> finder_type(QAccessible::TextBoundaryType boundary) {
  switch (boundary) {
    case QAccessible::CharBoundary:
      return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
      return QTextBoundaryFinder::Sentence;
    default:
      return std::nullopt;
  }
}

bool is_line(QAccessible::TextBoundaryType boundary) {
  return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary;
}

// Whether the finder stands where an item starts or ends (a word's edge, not a mere break
// opportunity between two spaces).
bool at_edge(const QTextBoundaryFinder& finder) {
  return (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
}

void back_to_edge(QTextBoundaryFinder& finder) {
  while (!at_edge(finder) && finder.toPreviousBoundary() > 0) {
  }
}

}  // namespace

bool may_have_item(Side side, int offset, int size) {
  if (size == 0) return false;
  switch (side) {
    case Side::Before:
      return offset > 0 && offset <= size;
    case Side::At:
      return offset >= 0 && offset <= size;
    case Side::After:
      return offset >= 0 && offset < size;
  }
  return false;
}

Item at(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const int length = size_of(text);
  if (offset == -1) offset = length;
  if (text.isEmpty() || offset < 0 || offset > length) return none();
  if (offset == length && boundary == QAccessible::CharBoundary) return none();
  if (is_line(boundary)) return line(Side::At, text, offset);
  const auto type = finder_type(boundary);
  if (!type) return boundary == QAccessible::NoBoundary ? Item{text, 0, length} : none();

  QTextBoundaryFinder finder(*type, text);
  finder.setPosition(offset);
  back_to_edge(finder);
  // The finder runs off the start when the text opens with something that is no item (a space
  // before the first word): the item at 0 then starts at 0.
  const int start = std::max(0, static_cast<int>(finder.position()));
  finder.setPosition(start);
  // Past its last boundary the finder answers -1 at every step: the item then ends with the
  // text, where Qt's own loop waits for a boundary below the length for ever.
  int end = length;
  for (qsizetype next = finder.toNextBoundary(); next >= 0 && next < length; next = finder.toNextBoundary()) {
    if (at_edge(finder)) {
      end = static_cast<int>(next);
      break;
    }
  }
  return span(text, start, end);
}

Item before(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const int length = size_of(text);
  if (offset == -1) offset = length;
  if (text.isEmpty() || offset <= 0 || offset > length) return none();
  if (is_line(boundary)) return line(Side::Before, text, offset);
  const auto type = finder_type(boundary);
  if (!type) return none();

  QTextBoundaryFinder finder(*type, text);
  finder.setPosition(offset);
  back_to_edge(finder);
  const auto end = static_cast<int>(finder.position());
  while (finder.toPreviousBoundary() > 0 && !at_edge(finder)) {
  }
  const auto start = static_cast<int>(finder.position());
  // Before the first item Qt answers nothing that starts at -1 and ends at 0.
  return start < 0 ? Item{QString(), start, end} : span(text, start, end);
}

Item after(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const int length = size_of(text);
  if (offset == -1) offset = length;
  if (text.isEmpty() || offset < 0 || offset >= length) return none();
  if (is_line(boundary)) return line(Side::After, text, offset);
  const auto type = finder_type(boundary);
  if (!type) return none();

  QTextBoundaryFinder finder(*type, text);
  finder.setPosition(offset);
  const auto forward_to_edge = [&finder, length] {
    for (;;) {
      const qsizetype next = finder.toNextBoundary();
      if (at_edge(finder) || next < 0 || next >= length) return static_cast<int>(finder.position());
    }
  };
  const int start = forward_to_edge();
  const int end = forward_to_edge();
  if (start < 0 || end < 0 || start == end) return none();
  return span(text, start, end);
}

}  // namespace controls::accessible::text_items
