#pragma once

// The watch request Task and the callbacks that carry answers from a backend's worker.
// Callbacks are shared (a copy calls the same function), are called on the worker thread,
// and must be safe to call there while the main thread holds other references to them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/uuid/uuid.hpp>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/row_set/handle_event.h"
#include "background/watcher/task_result.h"

namespace watcher {

using HandleEvent = row_set::BasicHandleEvent<entity::Entity>;

// Receives the backend's id and a result: failed cluster operations and watch failures.
using TaskNotifier = std::shared_ptr<const std::function<void(const boost::uuids::uuid&, const TaskResult&)>>;
// Answers one Patch.
using SaveResultCallback = std::shared_ptr<const std::function<void(const SaveResult&)>>;
// One log line of a container; an empty container name marks an error text or "EOF".
using LogLineCallback = std::shared_ptr<const std::function<void(const std::string& container, const std::string& line)>>;
// Every event of one watch.
using WatchEventCallback = std::shared_ptr<const std::function<void(const HandleEvent&)>>;

// One watch request.
struct Task {
  // Where to watch; absent: the client's default namespace. Ignored for cluster-scoped kinds.
  // In a DropEntityWatch an absent namespace matches a watch of any namespace.
  std::optional<std::string> namespace_;
  entity::EntityType entity_type;
  WatchEventCallback handler;

  // The display text of the entity type.
  std::string debug_text() const;
};

}  // namespace watcher
