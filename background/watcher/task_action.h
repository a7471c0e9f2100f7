#pragma once

// TaskAction: one command to a Background, served by its command loop in the order sent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/watcher/task.h"

namespace watcher {

struct TaskAction {
  // Start one watch task for the Task.
  struct EntityWatch {
    Task task;
  };
  // Stop every watch and log task and end the command loop.
  struct Stop {};
  // Save edited YAML to the object `entity_type` names: what changed from `base` (the text as
  // the page showed it) to `yaml` (the text as saved). Answered through `callback`.
  struct Patch {
    entity::EntityType entity_type;
    std::string base;
    std::string yaml;
    SaveResultCallback callback;
  };
  // Follow the logs of these containers of the pod, one stream each: the first MAX_CONTAINERS
  // of them, so that a pod listing a thousand containers does not open a thousand streams.
  struct WatchLog {
    static constexpr std::size_t MAX_CONTAINERS = 16;

    std::string pod;
    std::string namespace_;
    std::vector<std::string> containers;
    LogLineCallback callback;
  };
  // Stop the log task of the page that asks: the one of this pod and namespace started with
  // the same callback, so another page following the same pod keeps its stream.
  struct DropWatchLog {
    std::string pod;
    std::string namespace_;
    LogLineCallback callback;
  };
  // Stop one watch task.
  struct DropEntityWatch {
    Task task;
  };
  // Delete these objects in list order.
  struct DeleteEntity {
    std::vector<entity::EntityType> entity_types;
    bool force = false;
  };
  struct Scale {
    entity::EntityType entity_type;
    std::int32_t replicas = 0;
  };
  // Rollout restart of a workload.
  struct Restart {
    entity::EntityType entity_type;
  };
  // true suspends the CronJob, false resumes it.
  struct CronJobSuspendResume {
    entity::EntityType entity_type;
    bool suspend = false;
  };
  // Create a Job from the CronJob now.
  struct CronJobTrigger {
    entity::EntityType entity_type;
  };

  using Value = std::variant<EntityWatch, Stop, Patch, WatchLog, DropWatchLog, DropEntityWatch, DeleteEntity, Scale,
                             Restart, CronJobSuspendResume, CronJobTrigger>;
  Value value;

  // Stop; only the command channel builds one (for a failed receive, which is never served).
  TaskAction() : value(Stop{}) {}
  template <class T>
    requires std::is_constructible_v<Value, T &&> && (!std::is_same_v<std::remove_cvref_t<T>, TaskAction>)
  TaskAction(T&& action) : value(std::forward<T>(action)) {}  // NOLINT(google-explicit-constructor)

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }

  // The text of "got task " log lines: the variant's name and, for some, a short payload.
  // Namespaces, containers, object lists, force and replica counts never appear.
  std::string debug_text() const;
};

}  // namespace watcher
