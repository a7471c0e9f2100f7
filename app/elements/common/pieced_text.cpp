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
  unplace();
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

void PiecedText::end_block(int k, qsizetype end) {
  // The text is the same: nothing tells of a change (nor moves the caret, for assistive tools).
  const QSignalBlocker quiet(&document_);
  QTextCursor cursor(&document_);
  cursor.beginEditBlock();
  const auto start = starts_[static_cast<std::size_t>(k)];
  QTextBlock block = document_.findBlockByNumber(k);
  // The blocks up to `end` go on this line: their separators go.
  while (start + block.length() - 1 < end) {
    cursor.setPosition(block.position() + block.length() - 1);
    cursor.deleteChar();
    starts_.erase(starts_.begin() + k + 1);
    block = document_.findBlockByNumber(k);
  }
  if (start + block.length() - 1 > end) {
    const bool rest_goes_on = goes_on(k);
    cursor.setPosition(block.position() + static_cast<int>(end - start));
    cursor.insertBlock();
    starts_.insert(starts_.begin() + k + 1, end);
    // The rest joins the piece after it: as many blocks as before.
    if (rest_goes_on) {
      const QTextBlock rest = document_.findBlockByNumber(k + 1);
      cursor.setPosition(rest.position() + rest.length() - 1);
      cursor.deleteChar();
      starts_.erase(starts_.begin() + k + 2);
    }
  }
  cursor.endEditBlock();
}

void PiecedText::place_next() {
  const int k = placed_;
  if (!goes_on(k)) {
    ++placed_;
    return;
  }
  const qsizetype start = starts_[static_cast<std::size_t>(k)];
  auto& layout = *qobject_cast<QPlainTextDocumentLayout*>(document_.documentLayout());
  for (qsizetype reach = MAX_PIECE;; reach *= 2) {
    qsizetype end = std::min(start + reach, text_.size());
    qsizetype line_end = start;
    while (line_end < end && line_break_length(text_, line_end) == 0) ++line_end;
    if (line_end < end || end == text_.size()) {
      // The rest of the line is one piece.
      end_block(k, line_end);
      ++placed_;
      return;
    }
    if (text_.at(end - 1).isHighSurrogate()) --end;
    end_block(k, end);
    const QTextBlock block = document_.findBlockByNumber(k);
    layout.ensureBlockLayout(block);
    const QTextLayout& rows = *block.layout();
    if (rows.lineCount() > 1) {
      end_block(k, start + rows.lineAt(rows.lineCount() - 1).textStart());
      ++placed_;
      return;
    }
    // One row holds all of it: more of the line is laid out.
  }
}

}  // namespace elements::common::long_lines
