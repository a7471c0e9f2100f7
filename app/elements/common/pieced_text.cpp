#include "app/elements/common/pieced_text.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "app/elements/common/long_lines.h"

namespace elements::common::long_lines {

namespace {

// The widths whose pieces' ends are kept: a window made wider and back, a scroll bar shown and
// hidden.
constexpr std::size_t KEPT_WIDTHS = 4;

}  // namespace

void PiecedText::hold(QString text, std::vector<qsizetype> block_starts) {
  text_ = std::move(text);
  starts_ = std::move(block_starts);
  first_starts_ = starts_;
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
  marks_.assign(starts_.size(), false);
  direction_line_ = -1;
}

TextStyle PiecedText::style() const { return {document_.defaultFont(), document_.defaultTextOption(), formats_}; }

Qt::LayoutDirection PiecedText::direction_of(int k) {
  while (k > 0 && goes_on(k - 1)) --k;
  const qsizetype line_start = starts_[static_cast<std::size_t>(k)];
  if (line_start != direction_line_) {
    direction_line_ = line_start;
    direction_ = line_direction(text_, line_start);
  }
  return direction_;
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

// A stretch ends where a piece the text was first broken into does: each piece placed holds about
// that piece, at every width and whatever was placed before, and the document keeps as many
// blocks (end_at). Qt keeps its top block by number; a block more above it would move the text in
// sight, and the view would be drawn again for each (a stretch of a fixed length leaves a block
// more every few pieces). A piece's end a row or two away is too near to end a stretch at.
qsizetype PiecedText::stretch_length(int k) const {
  const qsizetype start = starts_[static_cast<std::size_t>(k)];
  const auto end = std::lower_bound(first_starts_.begin(), first_starts_.end(), start + MAX_PIECE / 2);
  const qsizetype length = (end == first_starts_.end() ? text_.size() : *end) - start;
  // Longer, Qt would shape the stretch in more than one item.
  return length <= 2 * MAX_PIECE ? length : MAX_PIECE;
}

qsizetype PiecedText::offset_of(int position) const {
  const QTextBlock block = document_.findBlock(position);
  const auto number = static_cast<std::size_t>(std::max(block.blockNumber(), 0));
  if (number >= starts_.size()) return 0;
  return starts_[number] + std::max(position - block.position() - mark(static_cast<int>(number)), 0);
}

int PiecedText::position_of(qsizetype offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const auto number = static_cast<int>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
  const QTextBlock block = document_.findBlockByNumber(number);
  if (!block.isValid()) return 0;
  return block.position() + mark(number) +
         static_cast<int>(std::clamp<qsizetype>(offset - starts_[static_cast<std::size_t>(number)], 0, length_of(number)));
}

qsizetype PiecedText::length_of(int k) const { return document_.findBlockByNumber(k).length() - 1 - mark(k); }

int PiecedText::mark(int k) const { return marks_[static_cast<std::size_t>(k)] ? 1 : 0; }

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
    // The next block's mark of direction, if it has one, is no character of the text.
    if (mark(k + 1) != 0) cursor.deleteChar();
    starts_.erase(starts_.begin() + k + 1);
    marks_.erase(marks_.begin() + k + 1);
  }
  if (split_at) {
    cursor.setPosition(block.position() + mark(k) + static_cast<int>(*split_at - starts_[static_cast<std::size_t>(k)]));
    cursor.insertBlock();
    starts_.insert(starts_.begin() + k + 1, *split_at);
    marks_.insert(marks_.begin() + k + 1, false);
  }
  cursor.endEditBlock();
}

void PiecedText::end_at(int k, qsizetype end) {
  bool joined = false;
  while (goes_on(k) && starts_[static_cast<std::size_t>(k)] + length_of(k) < end) {
    edit(k, std::nullopt, true);
    joined = true;
  }
  // What the block holds past its end goes on in the next block: as many blocks as before.
  if (starts_[static_cast<std::size_t>(k)] + length_of(k) > end) edit(k, end, !joined && goes_on(k));
}

// Qt lays each block out in the direction of its own first strong character: a piece whose
// first is not of its line's direction starts with a mark of the line's (zero-width, joining with
// nothing), which the text does not hold.
void PiecedText::take_direction(int k) {
  const auto start = starts_[static_cast<std::size_t>(k)];
  const Qt::LayoutDirection direction = direction_of(k);
  const bool own_rtl = QStringView(text_).mid(start, length_of(k)).isRightToLeft();
  const bool marked = own_rtl != (direction == Qt::RightToLeft);
  if (marked == marks_[static_cast<std::size_t>(k)]) return;
  const QSignalBlocker quiet(&document_);
  const QSignalBlocker quiet_layout(document_.documentLayout());
  const QTextBlock block = document_.findBlockByNumber(k);
  QTextCursor cursor(block);
  if (marked) {
    // In the format of the piece's first character, so that the row is as tall.
    cursor.setPosition(block.position() + 1);
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(block.position());
    cursor.insertText(direction == Qt::RightToLeft ? QStringLiteral("\u200F") : QStringLiteral("\u200E"), format);
  } else {
    cursor.deleteChar();
  }
  marks_[static_cast<std::size_t>(k)] = marked;
}

void PiecedText::place_next() {
  const int k = placed_;
  if (!goes_on(k)) {
    // The last piece of a line.
    if (k > 0 && goes_on(k - 1)) take_direction(k);
    ++placed_;
    return;
  }
  const qsizetype start = starts_[static_cast<std::size_t>(k)];
  std::vector<qsizetype>& ends = widths_.back().ends;
  if (ends.empty() || ends.back() <= start) {
    const Stretch stretch = lay_out_stretch(text_, start, widths_.back().width, style(), direction_of(k),
                                            std::numeric_limits<qsizetype>::max(), stretch_length(k));
    ends.push_back(stretch.end);
  }
  // Placed at this width before, or just now.
  end_at(k, *std::upper_bound(ends.begin(), ends.end(), start));
  take_direction(k);
  ++placed_;
}

}  // namespace elements::common::long_lines
