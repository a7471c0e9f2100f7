#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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

namespace row_set {

// The live table of one value, shared by the watch that writes it and the views that show it. Copies
// share the rows and the handlers. The rows and the handler list have a mutex each; the two are never
// held together and neither is held while a handler runs, so a handler may read the rows and add or
// drop handlers.
template <class E>
class BasicRowSet {
 public:
  using HandleEvent = BasicHandleEvent<E>;
  using DataRowsMerger = BasicDataRowsMerger<E>;
  // Called with every event and its change, on the thread that handles the event.
  using RowSetCallback = std::shared_ptr<const std::function<void(const HandleEvent&, const RowChange&)>>;

  struct Handler {
    RowSetCallback callback;
    boost::uuids::uuid id;
  };

  // The rows, locked for as long as this object lives.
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

  // Applies the event to the rows, then tells every handler what changed.
  void handle(const HandleEvent& event) {
    if (event.template is<typename HandleEvent::Ignored>()) return;
    RowChange change;
    {
      std::lock_guard lock(rows_->mutex);
      change = apply(rows_->merger, event);
    }
    reload(event, change);
  }

  // Calls every handler with the event and change, leaving the rows alone.
  void reload(const HandleEvent& event, const RowChange& change) const {
    std::vector<Handler> handlers;
    {
      std::lock_guard lock(handlers_->mutex);
      handlers = handlers_->list;
    }
    for (const auto& handler : handlers) (*handler.callback)(event, change);
  }

  // Removes the rows of a namespace that is no longer watched (the filtered rows too); the caller
  // then announces it with `reload(Refresh, ...)`. Returns how many rows went.
  std::size_t remove_namespace(std::string_view namespace_) {
    std::lock_guard lock(rows_->mutex);
    return rows_->merger.remove_namespace(namespace_);
  }

 private:
  struct SharedRows {
    explicit SharedRows(DataRowsMerger rows) : merger(std::move(rows)) {}
    std::mutex mutex;
    DataRowsMerger merger;
  };

  struct SharedHandlers {
    std::mutex mutex;
    std::vector<Handler> list;
  };

  static RowChange apply(DataRowsMerger& merger, const HandleEvent& event) {
    using Event = HandleEvent;
    return std::visit(
        [&](const auto& payload) -> RowChange {
          using T = std::decay_t<decltype(payload)>;
          if constexpr (std::is_same_v<T, typename Event::Delete>) {
            return merger.delete_(payload.entity);
          } else if constexpr (std::is_same_v<T, typename Event::Apply>) {
            return merger.push(payload.entity);
          } else if constexpr (std::is_same_v<T, typename Event::InitApply>) {
            merger.push(payload.entity);
            return RowChange::Unchanged{};
          } else if constexpr (std::is_same_v<T, typename Event::InitStart>) {
            merger.begin_listing(Listing{payload.entity_type, payload.namespace_});
            return RowChange::Unchanged{};
          } else if constexpr (std::is_same_v<T, typename Event::InitDone>) {
            const auto removed = merger.end_listing(Listing{payload.entity_type, payload.namespace_});
            if (removed == 0 && !init_done_reloads(payload.entity_type)) return RowChange::Unchanged{};
            return RowChange::Reload{};
          } else {
            return RowChange::Unchanged{};
          }
        },
        event.value);
  }

  entity::EntityType entity_type_;
  std::shared_ptr<SharedRows> rows_;
  std::shared_ptr<SharedHandlers> handlers_;
};

}  // namespace row_set
