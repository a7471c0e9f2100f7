/*
 * Builds the row records of deployments, replica sets, daemon sets and stateful sets. Each
 * from_object reads the namespaced common fields and spec.selector through pod_selector_of, so an
 * unreadable selector becomes the null selector. It also reads status counts, where a missing
 * count reads as 0. spec.replicas is kept as an optional int32, so an absent value stays distinct
 * from 0. target passes the selector on through selector_target, and row builds one cell per
 * column in the order of columns().
 */
#include "background/row_set/entities/workloads.h"

#include <string>
#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace {

// T is an EntityType alternative built from uid text, name, namespace (or "" when absent) and a
// copy of the selector.
template <class T>
entity::EntityType selector_target(const entity::CommonFields& fields, const entity::PodSelector& selector) {
  return T{fields.uid_text(), fields.name, fields.namespace_.value_or(std::string{}), selector};
}

}  // namespace

namespace deployment {

// {"type": "Available", "status": "True"} goes through State::from, and "False" goes through
// State::failed. Any other status keeps the type but as unknown.
State condition_state(std::string type, std::string_view status) {
  if (status == "True") return State::from(std::move(type));
  if (status == "False") return State::failed(std::move(type));
  // "Unknown" (or a status the cluster should not send): the type in the unknown colour.
  return State::unknown(std::move(type));
}

Deployment Deployment::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<Deployment>(object, true);
  record.selector = pod_selector_of(object.at_path({"spec", "selector"}));
  const auto status = object["status"];
  // Conditions keep their received order. A condition whose status is missing or not a string
  // reads as "" and falls to the unknown case.
  for (const auto condition : status["conditions"].items()) {
    record.conditions.push_back(condition_state(text_of(condition["type"]), condition["status"].string_or("")));
  }
  record.ready = count_of(status["readyReplicas"]);
  record.replicas = count_of(status["replicas"]);
  // nullopt when spec.replicas is absent or not a 32-bit integer, unlike the status counts above.
  record.asked = object.at_path({"spec", "replicas"}).int32();
  return record;
}

std::vector<Column> Deployment::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"pods", {}}, {"replicas", {}}, {"conditions", {}}, {"age", {}}});
}

entity::EntityType Deployment::target() const { return selector_target<entity::EntityType::Deployment>(*this, selector); }

RowMeta Deployment::row_meta() const { return entities::row_meta(*this, target()); }

Row Deployment::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  // The pods cell pairs ready with replicas, for example 2 of 3, and the replicas column shows the
  // count from status.
  cells.push_back(CellView::Ratio{ready, replicas});
  cells.push_back(count_cell(replicas));
  cells.push_back(CellView::Status{conditions});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::DeploymentList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace deployment

namespace replica_set {

ReplicaSet ReplicaSet::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<ReplicaSet>(object, true);
  // Read the same way as the deployment's selector.
  record.selector = pod_selector_of(object.at_path({"spec", "selector"}));
  const auto status = object["status"];
  record.replicas = count_of(status["replicas"]);
  record.available = count_of(status["availableReplicas"]);
  record.ready = count_of(status["readyReplicas"]);
  record.asked = object.at_path({"spec", "replicas"}).int32();
  return record;
}

std::vector<Column> ReplicaSet::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"desired", {}}, {"current", {}}, {"ready", {}}, {"age", {}}});
}

entity::EntityType ReplicaSet::target() const { return selector_target<entity::EntityType::ReplicaSet>(*this, selector); }

RowMeta ReplicaSet::row_meta() const { return entities::row_meta(*this, target()); }

Row ReplicaSet::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(count_cell(replicas));
  cells.push_back(count_cell(available));
  cells.push_back(count_cell(ready));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::ReplicaSetList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace replica_set

namespace daemon_set {

DaemonSet DaemonSet::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<DaemonSet>(object, true);
  record.selector = pod_selector_of(object.at_path({"spec", "selector"}));
  const auto status = object["status"];
  // The ready count is paired with desiredNumberScheduled; both read 0 when absent. Daemon sets
  // keep no spec.replicas.
  record.ready = count_of(status["numberReady"]);
  record.desired = count_of(status["desiredNumberScheduled"]);
  return record;
}

std::vector<Column> DaemonSet::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"pods", {}}, {"age", {}}});
}

entity::EntityType DaemonSet::target() const { return selector_target<entity::EntityType::DaemonSet>(*this, selector); }

RowMeta DaemonSet::row_meta() const { return entities::row_meta(*this, target()); }

Row DaemonSet::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(4);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  // The pods cell shows numberReady out of desiredNumberScheduled.
  cells.push_back(CellView::Ratio{ready, desired});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::DaemonSetList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace daemon_set

namespace stateful_set {

StatefulSet StatefulSet::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<StatefulSet>(object, true);
  record.selector = pod_selector_of(object.at_path({"spec", "selector"}));
  const auto status = object["status"];
  record.ready = count_of(status["readyReplicas"]);
  record.current = count_of(status["currentReplicas"]);
  record.replicas = count_of(status["replicas"]);
  // Kept as an optional, as for deployments; it shows in no cell.
  record.asked = object.at_path({"spec", "replicas"}).int32();
  return record;
}

std::vector<Column> StatefulSet::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"pods", {}}, {"replicas", {}}, {"age", {}}});
}

entity::EntityType StatefulSet::target() const {
  return selector_target<entity::EntityType::StatefulSet>(*this, selector);
}

RowMeta StatefulSet::row_meta() const { return entities::row_meta(*this, target()); }

Row StatefulSet::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  // The pods cell pairs ready with currentReplicas, and the replicas column shows currentReplicas
  // too.
  cells.push_back(CellView::Ratio{ready, current});
  cells.push_back(count_cell(current));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::StatefulSetList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace stateful_set

}  // namespace row_set::entities
