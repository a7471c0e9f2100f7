#include "app/elements/common/pieced_text.h"

#include <algorithm>
#include <utility>

#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "app/elements/common/long_lines.h"

namespace elements::common::long_lines {

namespace {

// A piece shorter than this takes in the next before it is laid out (the row an earlier piece gave
// it); one longer than twice a piece's length (pieces joined where a row held more than a piece)
// is cut in two.
constexpr qsizetype SHORTEST = MAX_PIECE / 2;
constexpr qsizetype LONGEST = 2 * MAX_PIECE;
// The widths whose pieces' ends are kept: a window made wider and back, a scroll bar shown and
// hidden.
constexpr std::size_t KEPT_WIDTHS = 4;

}  // namespace

void PiecedText::hold(QString text, std::vector<qsizetype> block_starts) {
  text_ = std::move(text);
  starts_ = std::move(block_starts);
  first_piece_ = static_cast<int>(starts_.size());
  for (int k = 0; k + 1 < static_cast<int>(starts_.size()); ++k) {
    if (goes_on(k)) {
      first_piece_ = k;
      break;
    }
  }
  // The document's width stays: what is kept of its pieces' ends is of the text before.
  widths_.assign(1, {widths_.back().width, {}});
  placed_ = first_piece_;
}

void PiecedText::unplace(int width) {
  placed_ = first_piece_;
  const auto kept = std::find_if(widths_.begin(), widths_.end(), [width](const Ends& e) { return e.width == width; });
  if (kept != widths_.end()) {
    std::rotate(kept, kept + 1, widths_.end());
    return;
  }
  if (widths_.size() == KEPT_WIDTHS) widths_.erase(widths_.begin());
  widths_.push_back({width, {}});
}

bool PiecedText::goes_on(int k) const {
  const auto next = static_cast<std::size_t>(k) + 1;
  return next < starts_.size() && line_break_length(text_, starts_[next] - 1) == 0;
}

qsizetype PiecedText::offset_of(int position) const {
  const QTextBlock block = document_.findBlock(position);
  const auto number = static_cast<std::size_t>(std::max(block.blockNumber(), 0));
  if (number >= starts_.size()) return 0;
  return starts_[number] + position - block.position();
}

int PiecedText::position_of(qsizetype offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const auto number = static_cast<int>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
  const QTextBlock block = document_.findBlockByNumber(number);
  if (!block.isValid()) return 0;
  return block.position() + static_cast<int>(std::clamp<qsizetype>(offset - starts_[static_cast<std::size_t>(number)], 0,
                                                                    block.length() - 1));
}

qsizetype PiecedText::length_of(int k) const { return document_.findBlockByNumber(k).length() - 1; }

void PiecedText::edit(int k, std::optional<qsizetype> split_at, bool join) {
  // The text is the same: nothing tells of a change (nor moves the caret, for assistive tools),
  // and what is in sight is the view's to repaint.
  const QSignalBlocker quiet(&document_);
  const QSignalBlocker quiet_layout(document_.documentLayout());
  QTextCursor cursor(&document_);
  cursor.beginEditBlock();
  const QTextBlock block = document_.findBlockByNumber(k);
  const int separator = block.position() + block.length() - 1;
  if (join) {
    cursor.setPosition(separator);
    cursor.deleteChar();
    starts_.erase(starts_.begin() + k + 1);
  }
  if (split_at) {
    cursor.setPosition(block.position() + static_cast<int>(*split_at - starts_[static_cast<std::size_t>(k)]));
    cursor.insertBlock();
    starts_.insert(starts_.begin() + k + 1, *split_at);
  }
  cursor.endEditBlock();
}

void PiecedText::end_at(int k, qsizetype end) {
  while (goes_on(k) && starts_[static_cast<std::size_t>(k)] + length_of(k) < end) edit(k, std::nullopt, true);
  if (starts_[static_cast<std::size_t>(k)] + length_of(k) > end) edit(k, end, false);
}

void PiecedText::place_next() {
  const int k = placed_;
  if (!goes_on(k)) {
    ++placed_;
    return;
  }
  const qsizetype start = starts_[static_cast<std::size_t>(k)];
  std::vector<qsizetype>& ends = widths_.back().ends;
  // Placed at this width before.
  if (!ends.empty() && start < ends.back()) {
    end_at(k, *std::upper_bound(ends.begin(), ends.end(), start));
    ++placed_;
    return;
  }
  auto& layout = *qobject_cast<QPlainTextDocumentLayout*>(document_.documentLayout());
  for (qsizetype longest = LONGEST;; longest *= 2) {
    while (goes_on(k) && length_of(k) < SHORTEST) edit(k, std::nullopt, true);
    if (length_of(k) > longest) {
      qsizetype half = start + longest / 2;
      if (text_.at(half - 1).isHighSurrogate()) --half;
      edit(k, half, false);
    }
    if (!goes_on(k)) break;
    const QTextBlock block = document_.findBlockByNumber(k);
    layout.ensureBlockLayout(block);
    const QTextLayout& rows = *block.layout();
    if (rows.lineCount() > 1) {
      // The last row goes to the next piece: the end moves, the number of blocks stays.
      edit(k, start + rows.lineAt(rows.lineCount() - 1).textStart(), true);
      break;
    }
    // One row holds the whole piece: the line goes on in the same row.
    edit(k, std::nullopt, true);
  }
  ends.push_back(start + length_of(k));
  ++placed_;
}

}  // namespace elements::common::long_lines
