/*
 * Turns received config map, secret, resource quota, limit range and pod disruption budget objects
 * into row records, and each record into a table row. Every kind follows one pattern: from_object
 * reads the common fields and then its own, target() builds the entity type that addresses the
 * object, row_meta() wraps that target, and row() calls row_meta() first and pairs the record with
 * cells in the order its columns() names. The anonymous helpers hold the cell layouts that several
 * kinds share, so kinds with the same columns build their rows the same way.
 */
#include "background/row_set/entities/configuration.h"

#include <algorithm>
#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace {

// Only the member names of `data` are taken, never their values. Sorting makes the list
// independent of the order in which members arrive, so two reads of an unchanged object give equal
// records under operator==.
std::vector<std::string> data_keys(const kube::Value& object) {
  std::vector<std::string> keys;
  for (const auto& member : object["data"].members()) keys.emplace_back(member.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// name, namespace, age: the kinds shown by their common fields only.
std::vector<CellView> common_cells(const entity::CommonFields& fields, const RowMeta& meta) {
  // Three cells, matching the name, namespace and age columns of resource quotas and limit ranges.
  // The name cell links to meta.entity_type, which row_meta() set to the record's own target.
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(fields.name, meta.entity_type));
  cells.push_back(namespace_cell(fields.namespace_));
  cells.push_back(age_cell(fields.created));
  return cells;
}

// The layout that config maps and secrets share: the sorted keys sit as tags between namespace and
// age, matching their four columns.
std::vector<CellView> keys_cells(const entity::CommonFields& fields, const std::vector<std::string>& keys,
                                 const RowMeta& meta) {
  std::vector<CellView> cells;
  cells.reserve(4);
  cells.push_back(name_cell(fields.name, meta.entity_type));
  cells.push_back(namespace_cell(fields.namespace_));
  cells.push_back(CellView::Tags{keys});
  cells.push_back(age_cell(fields.created));
  return cells;
}

// An integer-or-text value: the integer's decimal text, the text as written, or "0".
std::string int_or_text(const kube::Value& value) {
  // The integer is tried first. So 2 gives "2", "50%" gives "50%", and a missing value or one of
  // another type gives "0".
  if (const auto number = value.int64()) return std::to_string(*number);
  if (const auto text = value.string()) return std::string(*text);
  return "0";
}

// An absent namespace becomes the empty string, because the entity types built below take plain
// text.
std::string namespace_text(const entity::CommonFields& fields) { return fields.namespace_.value_or(std::string{}); }

}  // namespace

namespace configmap {

ConfigMap ConfigMap::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<ConfigMap>(object, true);
  record.keys = data_keys(object);
  return record;
}

std::vector<Column> ConfigMap::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"keys", {}}, {"age", {}}});
}

entity::EntityType ConfigMap::target() const {
  return entity::EntityType::ConfigMap{uid_text(), name, namespace_text(*this)};
}

RowMeta ConfigMap::row_meta() const { return entities::row_meta(*this, target()); }

Row ConfigMap::row() const {
  // row_meta() runs first so the name cell links to the same target that the row carries.
  auto meta = row_meta();
  auto cells = keys_cells(*this, keys, meta);
  return Row{entity::Entity::ConfigMapList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace configmap

namespace secret {

Secret Secret::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<Secret>(object, true);
  record.keys = data_keys(object);
  return record;
}

std::vector<Column> Secret::columns() { return column_list({{"name", {}}, {"namespace", {}}, {"keys", {}}, {"age", {}}}); }

entity::EntityType Secret::target() const { return entity::EntityType::Secret{uid_text(), name, namespace_text(*this)}; }

RowMeta Secret::row_meta() const { return entities::row_meta(*this, target()); }

Row Secret::row() const {
  auto meta = row_meta();
  auto cells = keys_cells(*this, keys, meta);
  return Row{entity::Entity::SecretList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace secret

namespace resource_quota {

ResourceQuota ResourceQuota::from_object(const kube::Value& object) {
  return record_with_common_fields<ResourceQuota>(object, true);
}

std::vector<Column> ResourceQuota::columns() { return column_list({{"name", {}}, {"namespace", {}}, {"age", {}}}); }

entity::EntityType ResourceQuota::target() const {
  return entity::EntityType::ResourceQuota{uid_text(), name, namespace_text(*this)};
}

RowMeta ResourceQuota::row_meta() const { return entities::row_meta(*this, target()); }

Row ResourceQuota::row() const {
  auto meta = row_meta();
  auto cells = common_cells(*this, meta);
  return Row{entity::Entity::ResourceQuotaList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace resource_quota

namespace limit_range {

LimitRange LimitRange::from_object(const kube::Value& object) { return record_with_common_fields<LimitRange>(object, true); }

std::vector<Column> LimitRange::columns() { return column_list({{"name", {}}, {"namespace", {}}, {"age", {}}}); }

entity::EntityType LimitRange::target() const {
  return entity::EntityType::LimitRange{uid_text(), name, namespace_text(*this)};
}

RowMeta LimitRange::row_meta() const { return entities::row_meta(*this, target()); }

Row LimitRange::row() const {
  auto meta = row_meta();
  auto cells = common_cells(*this, meta);
  return Row{entity::Entity::LimitRangeList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace limit_range

namespace pod_disruption_budget {

PodDisruptionBudget PodDisruptionBudget::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<PodDisruptionBudget>(object, true);
  const auto spec = object["spec"];
  const auto status = object["status"];
  // The two counts come from status and the two thresholds from spec. A threshold keeps its
  // written form, so a percentage stays text.
  record.current_health = count_of(status["currentHealthy"]);
  record.min_available = int_or_text(spec["minAvailable"]);
  record.max_unavailable = int_or_text(spec["maxUnavailable"]);
  record.allowed_disruption = count_of(status["disruptionsAllowed"]);
  return record;
}

std::vector<Column> PodDisruptionBudget::columns() {
  return column_list({{"name", {}},
                      {"namespace", {}},
                      {"current_health", {}},
                      {"min_available", {}},
                      {"max_unavailable", {}},
                      {"allowed_disruption", {}},
                      {"age", {}}});
}

entity::EntityType PodDisruptionBudget::target() const {
  return entity::EntityType::PodDisruptionBudget{uid_text(), name, namespace_text(*this)};
}

RowMeta PodDisruptionBudget::row_meta() const { return entities::row_meta(*this, target()); }

Row PodDisruptionBudget::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(7);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(count_cell(current_health));
  // The thresholds are title cells, not count cells, because they may hold text such as a
  // percentage.
  cells.push_back(title_cell(min_available));
  cells.push_back(title_cell(max_unavailable));
  cells.push_back(count_cell(allowed_disruption));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::PodDisruptionBudgetList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace pod_disruption_budget

}  // namespace row_set::entities
