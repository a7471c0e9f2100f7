#pragma once

// The pieces a text view holds its long lines in (long_lines.h), placed where the rows of each
// whole line start. A block of the document starts a new row, so a piece that ended anywhere
// else would end its row short, where the line does not wrap. Each piece ends where a stretch
// of its line laid out from the piece's start gives its last row to the next (line_stretch.h),
// so the pieces of a line are placed in order from its start, each laid out once per width of
// the document; where they end at a width is kept, so that the pieces go there again, nothing
// laid out, when the document comes back to that width (a window that is made wider and back).

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "app/elements/common/line_stretch.h"

class QTextDocument;

namespace elements::common::long_lines {

class PiecedText {
 public:
  // The pieces are laid out in the document's font and option, with `formats` (those of the
  // text between two offsets).
  PiecedText(QTextDocument& document, decltype(TextStyle::formats) formats)
      : document_(document), formats_(std::move(formats)) {}

  // The document now holds `text`, its blocks starting at `block_starts` (from break_long_lines):
  // none placed yet.
  void hold(QString text, std::vector<qsizetype> block_starts);
  const QString& text() const { return text_; }

  // Where a position of the document is in the text, and back: an offset within a line break
  // that the document holds as one separator goes to that separator.
  qsizetype offset_of(int position) const;
  int position_of(qsizetype offset) const;

  // Whether the document holds a line in pieces.
  bool pieced() const { return first_piece_ < static_cast<int>(starts_.size()); }
  // The document is laid out at `width`: every piece is to be placed anew.
  void unplace(int width);
  // How the document lays its text out (but for the direction: each line's own).
  TextStyle style() const;
  // The blocks from the first to this one (excluded) hold rows of their whole lines.
  int placed() const { return placed_; }
  bool all_placed() const { return placed_ >= static_cast<int>(starts_.size()); }
  // Places the first block not placed yet, at the width the document is laid out at (which must
  // be the view's): that block and those after it may change, and their number. The document
  // and its layout tell no one of it: the view repaints and rescales its scroll bar.
  void place_next();

 private:
  // Whether block `k` ends inside its line, where the next block goes on with it.
  bool goes_on(int k) const;
  // How many characters the stretch from block `k` (which goes on) first takes.
  qsizetype stretch_length(int k) const;
  // The direction of the line block `k` is a piece of.
  Qt::LayoutDirection direction_of(int k);
  qsizetype length_of(int k) const;
  // 1 when block `k` starts with a mark of its line's direction (no character of the text), else 0.
  int mark(int k) const;
  void take_direction(int k);
  // Joins block `k` and the next (when `join`; it goes on the line), then splits it at `split_at`
  // of the text. The text stays as it is.
  void edit(int k, std::optional<qsizetype> split_at, bool join);
  // Makes block `k` end at `end` of the text, on its line.
  void end_at(int k, qsizetype end);

  QTextDocument& document_;
  decltype(TextStyle::formats) formats_;
  QString text_;
  // Where each block of the document starts in the text.
  std::vector<qsizetype> starts_{0};
  // And where they started when the text was set (where break_long_lines broke it).
  std::vector<qsizetype> first_starts_{0};
  std::vector<bool> marks_{false};
  // Blocks before the first that goes on in the next need no placing.
  int first_piece_ = 1;
  int placed_ = 1;
  // Where the pieces placed at a width end, in order, for the last few widths (the latest last).
  struct Ends {
    int width = 0;
    std::vector<qsizetype> ends;
  };
  std::vector<Ends> widths_{Ends{}};
  // The direction of the line the last piece placed is in, and where that line starts.
  qsizetype direction_line_ = -1;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
};

}  // namespace elements::common::long_lines
