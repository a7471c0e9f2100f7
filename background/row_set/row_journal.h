#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "background/row_set/data_rows.h"
#include "background/row_set/row_change.h"

namespace row_set {

// The changes of a row set that one view has not taken yet, written by whoever changes the rows
// (the backend's worker) and taken by the view on its own thread when it is ready. The writer never
// waits for the view: it appends under the rows' lock and wakes the view once, when the journal
// turns non-empty. A view that falls far behind loses the single changes and reads the rows anew.
template <class E>
class BasicRowJournal {
 public:
  using Handle = BasicRowHandle<E>;

  // One change in the order it was made, with the row it leaves at its position (inserts and
  // updates).
  struct Change {
    RowChange change;
    Handle row;
  };

  // What the view takes: the changes since the last batch, or the shown rows as they are now when
  // the changes were not kept one by one.
  struct Batch {
    std::vector<Change> changes;
    std::optional<std::vector<Handle>> rows;
  };

  // More changes than this between two batches are dropped for a reading of the rows: replaying
  // them would cost the view more than reading the rows, and they would take memory without bound.
  static constexpr std::size_t LIMIT = 4096;

  // `wake` runs on the writer's thread, outside the rows' lock, once per batch: it must only
  // signal the view (post to its thread), never wait for it.
  explicit BasicRowJournal(std::function<void()> wake) : wake_(std::move(wake)) {}

  // The calls below are the row set's, under the rows' lock.

  // Records a change of the rows; true when the view must be woken.
  template <class Merger>
  bool record(const RowChange& change, const Merger& rows) {
    if (change.is<RowChange::Unchanged>()) return false;
    if (change.is<RowChange::Reload>() || changes_.size() >= LIMIT) {
      mark_reload();
    } else if (!reload_) {
      Handle row;
      if (const auto* inserted = std::get_if<RowChange::Inserted>(&change.value)) row = rows.shown_handle(inserted->pos);
      if (const auto* updated = std::get_if<RowChange::Updated>(&change.value)) row = rows.shown_handle(updated->pos);
      changes_.push_back({change, std::move(row)});
    }
    return !std::exchange(woken_, true);
  }

  // The rows changed in a way no single change tells; true when the view must be woken.
  bool record_reload() {
    mark_reload();
    return !std::exchange(woken_, true);
  }

  template <class Merger>
  Batch take(const Merger& rows) {
    Batch batch;
    batch.changes.swap(changes_);
    if (std::exchange(reload_, false)) batch.rows = rows.shown_handles();
    woken_ = false;
    return batch;
  }

  void wake() const {
    if (wake_) wake_();
  }

 private:
  void mark_reload() {
    reload_ = true;
    std::vector<Change>().swap(changes_);
  }

  std::function<void()> wake_;
  std::vector<Change> changes_;
  // A new view reads the rows first.
  bool reload_ = true;
  bool woken_ = false;
};

}  // namespace row_set
