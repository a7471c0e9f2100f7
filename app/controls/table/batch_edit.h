#pragma once

// The net edit a batch of row changes makes to the rows a model holds: which of the rows held go,
// which new rows come and where, and which rows stay but changed. A churning watch sends a frame's
// worth of single inserts and deletes, often of the same few objects; a view told of each one pays
// for the whole table every time (Qt's header walks all its sections on every removal), while the
// net edit is a few runs of rows.
//
// The changes are replayed over runs of the rows held, not over the rows themselves: a batch of k
// changes costs about k² steps whatever the number of rows. Rows that move are not replayed here
// (the view must be told of each move to keep its selection on the object).

#include <cstddef>
#include <vector>

#include "app/controls/table/table_rows.h"

namespace controls::table {

class BatchEdit {
 public:
  using Handle = row_set::BasicRowHandle<entity::Entity>;
  using Change = row_set::RowSet::Journal::Change;

  // Rows `first` to `last` (inclusive) of the rows held.
  struct Run {
    std::size_t first;
    std::size_t last;
  };

  // Over the `held` rows a model holds.
  explicit BatchEdit(const std::vector<Handle>& held);

  // True when a change of the batch moves a row (this edit cannot take such a batch).
  static bool moves_rows(const std::vector<Change>& changes);

  // Replays one change; false when it does not fit the rows as the changes before left them (or
  // moves a row). `replaced` is then the row the change removes or overwrites, if any.
  bool apply(const Change& change, Handle* replaced = nullptr);

  // The rows held that go, as runs from the top down.
  std::vector<Run> going() const;

  // A piece of the rows after the edit, in order: a run of held rows kept as they were, a held row
  // that changed (`row` its new state), or a new row (`held` == NEW).
  static constexpr std::size_t NEW = static_cast<std::size_t>(-1);
  struct Piece {
    std::size_t held;
    std::size_t count;
    Handle row;
  };
  const std::vector<Piece>& pieces() const { return pieces_; }

  // The rows after the edit.
  std::vector<Handle> result() const;

 private:
  // The piece holding position `pos` and the offset in it; pieces_.size() past the end.
  std::pair<std::size_t, std::size_t> locate(std::size_t pos) const;
  // Splits the piece at `index` so that a piece starts at `offset` in it; returns that piece's index.
  std::size_t split(std::size_t index, std::size_t offset);
  const Handle& row_of(const Piece& piece, std::size_t offset) const;

  const std::vector<Handle>& held_;
  std::vector<Piece> pieces_;
  std::size_t size_;
};

}  // namespace controls::table
