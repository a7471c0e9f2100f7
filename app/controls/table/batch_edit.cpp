/*
 * Replays a batch of row changes over pieces instead of single rows: each piece is either a run of
 * consecutive held rows or one changed or new row. apply finds a position by walking the pieces,
 * splits a run where needed, then inserts, overwrites or removes one piece. going and result read
 * the pieces back as removed held runs and as the final rows. held_ is a reference, so the held
 * rows must outlive the edit and stay unchanged while it is used.
 */
#include "app/controls/table/batch_edit.h"

#include <variant>

namespace controls::table {

using row_set::RowChange;

BatchEdit::BatchEdit(const std::vector<Handle>& held) : held_(held), size_(held.size()) {
  // An empty held list starts with no pieces, so locate reports past the end for every position.
  if (size_ > 0) pieces_.push_back({0, size_, nullptr});
}

bool BatchEdit::moves_rows(const std::vector<Change>& changes) {
  for (const auto& change : changes) {
    const auto* updated = std::get_if<RowChange::Updated>(&change.change.value);
    // Only an update whose pos differs from from counts as a move.
    if (updated && updated->pos != updated->from) return true;
  }
  return false;
}

std::pair<std::size_t, std::size_t> BatchEdit::locate(std::size_t pos) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    // With pieces of 3 and 2 rows, position 4 gives {1, 1} and position 5 gives {2, 0}, past the
    // end.
    if (pos < start + pieces_[i].count) return {i, pos - start};
    start += pieces_[i].count;
  }
  return {pieces_.size(), 0};
}

std::size_t BatchEdit::split(std::size_t index, std::size_t offset) {
  if (offset == 0) return index;
  Piece& piece = pieces_[index];
  // Splitting a 5-row piece starting at held 10 at offset 2 leaves 10–11 and 12–14. A one-row
  // piece always has offset 0, so it returns early above.
  const Piece rest{piece.held + offset, piece.count - offset, nullptr};
  piece.count = offset;
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1, rest);
  return index + 1;
}

const BatchEdit::Handle& BatchEdit::row_of(const Piece& piece, std::size_t offset) const {
  // A changed or new piece answers with its own row; a run reads the held row it covers.
  return piece.row ? piece.row : held_[piece.held + offset];
}

bool BatchEdit::apply(const Change& change, Handle* replaced) {
  if (const auto* inserted = std::get_if<RowChange::Inserted>(&change.change.value)) {
    // Inserting at size_ appends: locate reports past the end, so the new piece goes last without
    // a split.
    if (inserted->pos > size_ || !change.row) return false;
    const auto [index, offset] = locate(inserted->pos);
    const std::size_t at = index < pieces_.size() ? split(index, offset) : index;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(at), Piece{NEW, 1, change.row});
    ++size_;
    return true;
  }
  if (const auto* updated = std::get_if<RowChange::Updated>(&change.change.value)) {
    if (updated->pos != updated->from || updated->pos >= size_ || !change.row) return false;
    auto [index, offset] = locate(updated->pos);
    if (replaced) *replaced = row_of(pieces_[index], offset);
    // A run is cut down to a one-row piece at the position by splitting at the offset and again
    // one row later. A piece that is already one row is used as it is, so a second update of the
    // same row just overwrites it.
    if (pieces_[index].count > 1) {
      index = split(index, offset);
      split(index, 1);
    }
    // The piece keeps its held index, so going still counts that held row as kept.
    pieces_[index].row = change.row;
    return true;
  }
  if (const auto* deleted = std::get_if<RowChange::Deleted>(&change.change.value)) {
    if (deleted->pos >= size_) return false;
    auto [index, offset] = locate(deleted->pos);
    if (replaced) *replaced = row_of(pieces_[index], offset);
    if (pieces_[index].count > 1) {
      index = split(index, offset);
      split(index, 1);
    }
    // Removing a new piece leaves no trace in going; removing a run's row leaves a gap in the held
    // indices, which going reports.
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
    --size_;
    return true;
  }
  return false;
}

std::vector<BatchEdit::Run> BatchEdit::going() const {
  std::vector<Run> runs;
  // Without moves the rows kept keep their order: the gaps between them are the rows that go.
  std::size_t next = 0;
  for (const auto& piece : pieces_) {
    if (piece.held == NEW) continue;
    // Held rows 0–9 with pieces 0–2, a new row and 5–9 give the run {3, 4}.
    if (piece.held > next) runs.push_back({next, piece.held - 1});
    next = piece.held + piece.count;
  }
  // Trailing held rows go too, which covers all of them when every piece was removed or new.
  if (held_.size() > next) runs.push_back({next, held_.size() - 1});
  return runs;
}

std::vector<BatchEdit::Handle> BatchEdit::result() const {
  std::vector<Handle> rows;
  rows.reserve(size_);
  for (const auto& piece : pieces_) {
    if (piece.row) {
      rows.push_back(piece.row);
    } else {
      rows.insert(rows.end(), held_.begin() + static_cast<std::ptrdiff_t>(piece.held),
                  held_.begin() + static_cast<std::ptrdiff_t>(piece.held + piece.count));
    }
  }
  return rows;
}

}  // namespace controls::table
