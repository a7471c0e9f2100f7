#include "app/controls/accessible/held_text_items.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::held_text_items {

namespace {

using Boundary = QAccessible::TextBoundaryType;
using held_text::HeldText;

using text_items::Side;

// A character, word or sentence is looked for this far around its offset first. A boundary rule
// looks a few characters past the boundary, so an item that ends this near the edge of the
// stretch read, where the text goes on, may go on too.
constexpr qsizetype REACH = 2000;
constexpr int MARGIN = 32;

bool is_none(const Item& item) { return item.start < 0 && item.end < 0; }

Item span(const QString& text, int start, int end) { return {text.mid(start, end - start), start, end}; }

// A character, word or sentence: found in a stretch of the text around the offset, and again in
// one twice as wide while the item comes near an edge of the stretch where the text goes on. A
// long line is one paragraph of the text, and is not read whole for each question.
Item find_in_text(const QString& text, Side side, int offset, Boundary boundary) {
  const auto find = side == Side::At ? text_items::at : side == Side::Before ? text_items::before : text_items::after;
  const qsizetype size = text.size();
  for (qsizetype reach = REACH;; reach *= 2) {
    const auto start = static_cast<int>(std::max<qsizetype>(0, offset - reach));
    const auto end = static_cast<int>(std::min(size, offset + reach));
    Item item = find(text.mid(start, end - start), offset - start, boundary);
    // Before the first item Qt answers one that starts at -1 and ends at 0.
    const int first_edge = item.start >= 0 ? item.start : item.end;
    const bool more_before = start > 0 && (is_none(item) ? side == Side::Before : first_edge <= MARGIN);
    const bool more_after = end < size && (is_none(item) ? side == Side::After : item.end >= end - start - MARGIN);
    if (!more_before && !more_after) {
      if (item.start >= 0) item.start += start;
      if (item.end >= 0) item.end += start;
      return item;
    }
  }
}

// A line: the row of the document at the position of the offset (or the row before or after
// it), at the text's offsets. A row that ends a block ends with the line break the text has there
// (none where the block ends inside a line).
Item find_row(const QTextDocument& document, const HeldText& held, const QString& text, Side side, int offset) {
  const auto find = side == Side::At       ? text_document_items::at
                    : side == Side::Before ? text_document_items::before
                                           : text_document_items::after;
  const Item row = find(document, held.document_position(offset), QAccessible::LineBoundary);
  if (is_none(row)) return {};
  return span(text, held.held_offset(row.start), held.held_offset(row.end));
}

// Whether the line that `block` holds goes on in the block after it.
bool goes_on(const HeldText& held, const QTextBlock& block) {
  const QTextBlock next = block.next();
  return next.isValid() && held.held_offset(block.position() + block.length() - 1) == held.held_offset(next.position());
}

// The blocks that hold the line of the text that `block` holds part of.
struct LineBlocks {
  QTextBlock first;
  QTextBlock last;
};

LineBlocks line_blocks(const HeldText& held, const QTextBlock& block) {
  LineBlocks line{block, block};
  while (line.first.previous().isValid() && goes_on(held, line.first.previous())) line.first = line.first.previous();
  while (goes_on(held, line.last)) line.last = line.last.next();
  return line;
}

// A paragraph: a line of the text with its line break.
Item find_paragraph(const QTextDocument& document, const HeldText& held, const QString& text, Side side, int offset) {
  LineBlocks line = line_blocks(held, document.findBlock(held.document_position(offset)));
  if (side != Side::At) {
    const QTextBlock beside = side == Side::Before ? line.first.previous() : line.last.next();
    if (!beside.isValid()) return {};
    line = line_blocks(held, beside);
  }
  const QTextBlock next = line.last.next();
  return span(text, held.held_offset(line.first.position()),
              next.isValid() ? held.held_offset(next.position()) : static_cast<int>(text.size()));
}

Item find(const QTextDocument& document, const HeldText& held, Side side, int offset, Boundary boundary) {
  const QString text = held.held_text();
  const auto size = static_cast<int>(text.size());
  if (offset == -1) offset = size;
  if (!text_items::may_have_item(side, offset, size)) return {};

  switch (boundary) {
    case QAccessible::LineBoundary:
      return find_row(document, held, text, side, offset);
    case QAccessible::ParagraphBoundary:
      return find_paragraph(document, held, text, side, offset);
    case QAccessible::NoBoundary:
      return side == Side::At ? span(text, 0, size) : Item{};
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
      break;
  }
  return find_in_text(text, side, offset, boundary);
}

}  // namespace

Item at(const QTextDocument& document, const HeldText& held, int offset, Boundary boundary) {
  return find(document, held, Side::At, offset, boundary);
}

Item before(const QTextDocument& document, const HeldText& held, int offset, Boundary boundary) {
  return find(document, held, Side::Before, offset, boundary);
}

Item after(const QTextDocument& document, const HeldText& held, int offset, Boundary boundary) {
  return find(document, held, Side::After, offset, boundary);
}

}  // namespace controls::accessible::held_text_items
