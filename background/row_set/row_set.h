#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/data_rows_merger.h"
#include "background/row_set/handle_event.h"
#include "background/row_set/listing.h"
#include "background/row_set/row_change.h"
#include "background/row_set/row_journal.h"

namespace row_set {

// The live table of one value, shared by the watch that writes it and the views that show it. Copies
// share the rows and the handlers. The rows and the handler list have a mutex each; the two are never
// held together and neither is held while a handler runs, so a handler may read the rows and add or
// drop handlers. Tables follow the rows through journals (row_journal.h), written under the rows'
// lock with each change, so that a table never waits and never misses one. The handler list is
// also what keeps the rows watched: the backend stops watching when the last handler goes.
template <class E>
class BasicRowSet {
 public:
  using HandleEvent = BasicHandleEvent<E>;
  using DataRowsMerger = BasicDataRowsMerger<E>;
  using Journal = BasicRowJournal<E>;
  // Called with every event and its change, on the thread that handles the event. A handler
  // without callback only keeps the rows watched.
  using RowSetCallback = std::shared_ptr<const std::function<void(const HandleEvent&, const RowChange&)>>;

  struct Handler {
    RowSetCallback callback;
    boost::uuids::uuid id;
  };

  // The rows, locked for as long as this object lives. Changes made through it reach no journal:
  // writers use handle, sort_by and remove_namespace.
  class LockedRows {
   public:
    DataRowsMerger* operator->() const { return merger_; }
    DataRowsMerger& operator*() const { return *merger_; }

   private:
    friend class BasicRowSet;
    LockedRows(std::mutex& mutex, DataRowsMerger& merger) : lock_(mutex), merger_(&merger) {}
    std::unique_lock<std::mutex> lock_;
    DataRowsMerger* merger_;
  };

  explicit BasicRowSet(entity::EntityType entity_type)
      : entity_type_(entity_type),
        rows_(std::make_shared<SharedRows>(DataRowsMerger::from(std::move(entity_type)))),
        handlers_(std::make_shared<SharedHandlers>()) {}

  const entity::EntityType& entity_type() const { return entity_type_; }

  LockedRows lock_rows() const { return LockedRows(rows_->mutex, rows_->merger); }

  // Appends the handler unless one with its id is already there.
  void add_handler(Handler handler) {
    std::lock_guard lock(handlers_->mutex);
    for (const auto& present : handlers_->list) {
      if (present.id == handler.id) return;
    }
    handlers_->list.push_back(std::move(handler));
  }

  // Removes every handler with the id; true when none is left.
  bool drop_handler(const boost::uuids::uuid& id) {
    std::lock_guard lock(handlers_->mutex);
    std::erase_if(handlers_->list, [&](const Handler& handler) { return handler.id == id; });
    return handlers_->list.empty();
  }

  // Adds a journal that records every change of the rows from now on; its first batch holds the rows.
  void add_journal(std::shared_ptr<Journal> journal) {
    std::lock_guard lock(rows_->mutex);
    rows_->journals.push_back(std::move(journal));
  }

  void drop_journal(const std::shared_ptr<Journal>& journal) {
    std::lock_guard lock(rows_->mutex);
    std::erase(rows_->journals, journal);
  }

  // What the journal recorded since it was last taken; with `reread`, the rows as they are now.
  typename Journal::Batch take(Journal& journal, bool reread = false) const {
    std::lock_guard lock(rows_->mutex);
    if (reread) journal.record_reload();
    return journal.take(rows_->merger);
  }

  // Applies the event to the rows, then tells every handler what changed.
  void handle(const HandleEvent& event) {
    if (event.template is<typename HandleEvent::Ignored>()) return;
    RowChange change;
    Woken woken;
    {
      std::lock_guard lock(rows_->mutex);
      const auto applied = apply(rows_->merger, event);
      change = applied.reported;
      for (const auto& journal : rows_->journals) {
        if (journal->record(applied.exact, rows_->merger)) woken.push_back(journal);
      }
    }
    wake(woken);
    reload(event, change);
  }

  // Calls every handler with the event and change, leaving the rows alone.
  void reload(const HandleEvent& event, const RowChange& change) const {
    std::vector<Handler> handlers;
    {
      std::lock_guard lock(handlers_->mutex);
      handlers = handlers_->list;
    }
    for (const auto& handler : handlers) {
      if (handler.callback) (*handler.callback)(event, change);
    }
  }

  // Removes the rows of a namespace that is no longer watched (the filtered rows too); the caller
  // then announces it with `reload(Refresh, ...)`. Returns how many rows went.
  std::size_t remove_namespace(std::string_view namespace_) {
    std::size_t removed = 0;
    Woken woken;
    {
      std::lock_guard lock(rows_->mutex);
      removed = rows_->merger.remove_namespace(namespace_);
      if (removed != 0) woken = reload_journals();
    }
    wake(woken);
    return removed;
  }

  // Sorts the rows by the column's sort text; every view of the rows shows the new order.
  void sort_by(std::string column, bool ascending) {
    Woken woken;
    {
      std::lock_guard lock(rows_->mutex);
      rows_->merger.sort_by(std::move(column), ascending);
      woken = reload_journals();
    }
    wake(woken);
  }

 private:
  struct SharedRows {
    explicit SharedRows(DataRowsMerger rows) : merger(std::move(rows)) {}
    std::mutex mutex;
    DataRowsMerger merger;
    std::vector<std::shared_ptr<Journal>> journals;
  };

  using Woken = std::vector<std::shared_ptr<Journal>>;

  // What an event did: the change the handlers hear of, and the exact change the journals record
  // (the objects of a listing move the rows, though the handlers hear of them at its end).
  struct Applied {
    RowChange reported;
    RowChange exact;
  };

  // Under the rows' lock.
  Woken reload_journals() const {
    Woken woken;
    for (const auto& journal : rows_->journals) {
      if (journal->record_reload()) woken.push_back(journal);
    }
    return woken;
  }

  // Outside the rows' lock.
  static void wake(const Woken& woken) {
    for (const auto& journal : woken) journal->wake();
  }

  struct SharedHandlers {
    std::mutex mutex;
    std::vector<Handler> list;
  };

  static Applied apply(DataRowsMerger& merger, const HandleEvent& event) {
    using Event = HandleEvent;
    return std::visit(
        [&](const auto& payload) -> Applied {
          using T = std::decay_t<decltype(payload)>;
          if constexpr (std::is_same_v<T, typename Event::Delete>) {
            const auto change = merger.delete_(payload.entity);
            return {change, change};
          } else if constexpr (std::is_same_v<T, typename Event::Apply>) {
            const auto change = merger.push(payload.entity);
            return {change, change};
          } else if constexpr (std::is_same_v<T, typename Event::InitApply>) {
            return {RowChange::Unchanged{}, merger.push(payload.entity)};
          } else if constexpr (std::is_same_v<T, typename Event::InitStart>) {
            merger.begin_listing(Listing{payload.entity_type, payload.namespace_});
            return {};
          } else if constexpr (std::is_same_v<T, typename Event::InitDone>) {
            const auto removed = merger.end_listing(Listing{payload.entity_type, payload.namespace_});
            const bool joined = merger.take_metrics_joined();
            const RowChange exact = removed == 0 ? RowChange(RowChange::Unchanged{}) : RowChange(RowChange::Reload{});
            // A round of one object's metrics that changed nothing redraws nothing; one that did must
            // reach the object's page, which hears of nothing else while the object stays the same.
            if (removed == 0 && !joined && !init_done_reloads(payload.entity_type)) {
              return {RowChange::Unchanged{}, exact};
            }
            return {RowChange::Reload{}, exact};
          } else {
            return {};
          }
        },
        event.value);
  }

  entity::EntityType entity_type_;
  std::shared_ptr<SharedRows> rows_;
  std::shared_ptr<SharedHandlers> handlers_;
};

}  // namespace row_set
