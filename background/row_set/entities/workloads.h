#pragma once

// Row records of the pod-owning workloads: deployments, replica sets, daemon sets and stateful
// sets. Each carries its pod selector, which goes first in its target so the workload's page can
// list its pods; the counts shown come from the status only. The scalable kinds also keep the
// desired count (`spec.replicas`), which the scale sheet starts from: the status may lag far
// behind it (pods that cannot be created, a scale-down still under way).

#include <cstdint>
#include <optional>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/entity/label_selector.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/state.h"
#include "kube/object_meta.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace deployment {
struct Deployment;
}
namespace replica_set {
struct ReplicaSet;
}
namespace daemon_set {
struct DaemonSet;
}
namespace stateful_set {
struct StatefulSet;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace deployment {

struct Deployment : entity::CommonFields {
  entity::PodSelector selector;
  // One state per status condition, in received order.
  std::vector<State> conditions;
  std::int32_t ready = 0;
  std::int32_t replicas = 0;
  // spec.replicas; none when the object has no such count.
  std::optional<std::int32_t> asked;

  static Deployment from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const Deployment&) const = default;
};

// The state of one deployment condition: its type word while its status is "True", the failed
// colour with that word when "False", and unknown otherwise.
State condition_state(std::string type, std::string_view status);

}  // namespace deployment

namespace replica_set {

struct ReplicaSet : entity::CommonFields {
  entity::PodSelector selector;
  std::int32_t replicas = 0;
  std::int32_t available = 0;
  std::int32_t ready = 0;
  // spec.replicas; none when the object has no such count.
  std::optional<std::int32_t> asked;

  static ReplicaSet from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ReplicaSet&) const = default;
};

}  // namespace replica_set

namespace daemon_set {

struct DaemonSet : entity::CommonFields {
  entity::PodSelector selector;
  std::int32_t ready = 0;
  std::int32_t desired = 0;

  static DaemonSet from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const DaemonSet&) const = default;
};

}  // namespace daemon_set

namespace stateful_set {

// The selector is spec.selector as received: the set's page lists the pods of every revision.
struct StatefulSet : entity::CommonFields {
  entity::PodSelector selector;
  std::int32_t ready = 0;
  std::int32_t current = 0;
  std::int32_t replicas = 0;
  // spec.replicas; none when the object has no such count.
  std::optional<std::int32_t> asked;

  static StatefulSet from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const StatefulSet&) const = default;
};

}  // namespace stateful_set

}  // namespace row_set::entities
