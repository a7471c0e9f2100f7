#include "app/controls/accessible/text_document_items.h"

#include <QChar>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace controls::accessible::text_document_items {

namespace {

namespace items = text_items;

using Boundary = QAccessible::TextBoundaryType;
using Find = Item (*)(const QString&, int, Boundary);

using text_items::Side;

bool is_none(const Item& item) { return item.start < 0 && item.end < 0; }

Item span(const QTextDocument& document, int start, int end) { return {text(document, start, end), start, end}; }

// Paragraphs `first` to `last` as one text, each but the document's last with its line feed.
QString paragraphs(const QTextBlock& first, const QTextBlock& last) {
  QString joined;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    joined += block.text();
    if (!block.next().isValid()) break;
    joined += QChar::LineFeed;
    if (block == last) break;
  }
  return joined;
}

// A character, word or sentence: found in the paragraph of the offset, and in more paragraphs
// around it while the item touches an edge of those read where the text goes on (the item may
// then go on too, or another may lie beyond that edge). Inside the paragraphs read, the items'
// edges are those of the whole text: every boundary rule breaks at a line feed and looks no
// further than the characters beside it.
Item find_in_paragraphs(const QTextDocument& document, Side side, int offset, Boundary boundary, Find find) {
  QTextBlock first = document.findBlock(offset);
  QTextBlock last = first;
  for (int step = 1;; step *= 2) {
    const QString joined = paragraphs(first, last);
    const int start = first.position();
    Item item = find(joined, offset - start, boundary);
    const bool widen_back = first.previous().isValid() &&
                            (item.start == 0 || (item.start == -1 && item.end == 0) ||
                             (is_none(item) && offset == start));
    const bool widen_forward = last.next().isValid() &&
                               (item.end == joined.size() || (is_none(item) && side == Side::After));
    if (!widen_back && !widen_forward) {
      if (item.start >= 0) item.start += start;
      if (item.end >= 0) item.end += start;
      return item;
    }
    for (int i = 0; widen_back && i < step && first.previous().isValid(); ++i) first = first.previous();
    for (int i = 0; widen_forward && i < step && last.next().isValid(); ++i) last = last.next();
  }
}

// A paragraph: its text and its line feed (a block's length counts its separator, and the last
// block's the document's closing one).
Item paragraph(const QTextDocument& document, const QTextBlock& block) {
  if (!block.isValid()) return {};
  const int start = block.position();
  return span(document, start, start + block.length() - (block.next().isValid() ? 0 : 1));
}

// The lines of a paragraph as the view lays it out.
const QTextLayout* lines_of(const QTextDocument& document, const QTextBlock& block) {
  if (const auto* plain = qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout()); plain != nullptr) {
    plain->ensureBlockLayout(block);
  }
  return block.layout();
}

int line_count(const QTextDocument& document, const QTextBlock& block) {
  const QTextLayout* layout = lines_of(document, block);
  return layout != nullptr ? std::max(layout->lineCount(), 1) : 1;
}

struct Line {
  QTextBlock block;
  int index = 0;
};

// A line: its text, and the paragraph's line feed where it is the paragraph's last. A paragraph
// the view has no lines for is one line.
Item line_item(const QTextDocument& document, const Line& line) {
  const int count = line_count(document, line.block);
  const QTextLayout* layout = line.block.layout();
  if (layout == nullptr || layout->lineCount() == 0) return paragraph(document, line.block);
  const QTextLine laid = layout->lineAt(line.index);
  const int start = line.block.position() + laid.textStart();
  const int end = start + laid.textLength() + (line.index == count - 1 && line.block.next().isValid() ? 1 : 0);
  return span(document, start, end);
}

Line line_at(const QTextDocument& document, int offset) {
  const QTextBlock block = document.findBlock(offset);
  const QTextLayout* layout = lines_of(document, block);
  if (layout == nullptr || layout->lineCount() == 0) return {block, 0};
  const QTextLine laid = layout->lineForTextPosition(offset - block.position());
  return {block, laid.isValid() ? laid.lineNumber() : layout->lineCount() - 1};
}

std::optional<Line> previous_line(const QTextDocument& document, const Line& line) {
  if (line.index > 0) return Line{line.block, line.index - 1};
  const QTextBlock block = line.block.previous();
  if (!block.isValid()) return std::nullopt;
  return Line{block, line_count(document, block) - 1};
}

std::optional<Line> next_line(const QTextDocument& document, const Line& line) {
  if (line.index < line_count(document, line.block) - 1) return Line{line.block, line.index + 1};
  const QTextBlock block = line.block.next();
  if (!block.isValid()) return std::nullopt;
  return Line{block, 0};
}

Item find(const QTextDocument& document, Side side, int offset, Boundary boundary) {
  const int size = length(document);
  if (offset == -1) offset = size;
  if (!text_items::may_have_item(side, offset, size)) return {};

  switch (boundary) {
    case QAccessible::LineBoundary: {
      const Line line = line_at(document, offset);
      const auto wanted = side == Side::At       ? std::optional(line)
                          : side == Side::Before ? previous_line(document, line)
                                                 : next_line(document, line);
      return wanted ? line_item(document, *wanted) : Item{};
    }
    case QAccessible::ParagraphBoundary: {
      const QTextBlock block = document.findBlock(offset);
      return paragraph(document, side == Side::At       ? block
                                 : side == Side::Before ? block.previous()
                                                        : block.next());
    }
    case QAccessible::NoBoundary:
      return side == Side::At ? span(document, 0, size) : Item{};
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
      break;
  }
  const Find in_text_of = side == Side::At ? items::at : side == Side::Before ? items::before : items::after;
  return find_in_paragraphs(document, side, offset, boundary, in_text_of);
}

}  // namespace

Item at(const QTextDocument& document, int offset, Boundary boundary) {
  return find(document, Side::At, offset, boundary);
}

Item before(const QTextDocument& document, int offset, Boundary boundary) {
  return find(document, Side::Before, offset, boundary);
}

Item after(const QTextDocument& document, int offset, Boundary boundary) {
  return find(document, Side::After, offset, boundary);
}

int length(const QTextDocument& document) { return std::max(document.characterCount() - 1, 0); }

QString text(const QTextDocument& document, int start, int end) {
  const int size = length(document);
  start = std::clamp(start, 0, size);
  end = std::clamp(end, 0, size);
  if (start >= end) return {};
  QTextCursor cursor(document.firstBlock());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  return cursor.selectedText().replace(QChar::ParagraphSeparator, QChar::LineFeed);
}

}  // namespace controls::accessible::text_document_items
