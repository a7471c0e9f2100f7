/*
 * Builds the row records of priority classes, runtime classes and the two webhook configuration
 * kinds, and turns each record into its table row. Every kind takes the same path. from_object
 * reads the common fields without forcing a namespace, then reads the kind's own fields. target
 * names the single-object value, row_meta wraps that value with the record's identity, and row
 * builds one cell per column in the order columns() lists them. The two webhook kinds share their
 * column list and their cell builder. They differ only in their target and in the Entity list
 * alternative each row carries.
 */
#include "background/row_set/entities/scheduling_admission.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace {

// A missing or non-array webhooks field counts as 0; otherwise the count is the array's length.
std::uint32_t webhook_count(const kube::Value& object) {
  const auto webhooks = object["webhooks"];
  return webhooks.is_array() ? static_cast<std::uint32_t>(webhooks.size()) : 0;
}

// name, webhooks, age
template <class T>
std::vector<CellView> webhook_cells(const T& record, const RowMeta& meta) {
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(record.name, meta.entity_type));
  cells.push_back(count_cell(record.webhooks));
  cells.push_back(age_cell(record.created));
  return cells;
}

}  // namespace

// An empty `{}` leaves a column's width unset.
std::vector<Column> webhook_columns() { return column_list({{"name", {}}, {"webhooks", {}}, {"age", {}}}); }

namespace priority_class {

PriorityClass PriorityClass::from_object(const kube::Value& object) {
  // false: the kind is cluster-scoped, so a missing namespace stays absent instead of becoming "".
  auto record = record_with_common_fields<PriorityClass>(object, false);
  // A missing or non-32-bit value reads as 0. globalDefault is false unless it is a boolean true.
  record.value = count_of(object["value"]);
  record.global_default = flag_of(object["globalDefault"]);
  record.preemption_policy = text_of(object["preemptionPolicy"]);
  return record;
}

std::vector<Column> PriorityClass::columns() {
  return column_list(
      {{"name", {}}, {"value", {}}, {"global_default", {}}, {"preemption_policy", {}}, {"age", {}}});
}

entity::EntityType PriorityClass::target() const { return entity::EntityType::PriorityClass{uid_text(), name}; }

RowMeta PriorityClass::row_meta() const { return entities::row_meta(*this, target()); }

Row PriorityClass::row() const {
  // meta is built first because the name cell links to meta.entity_type, which must be read before
  // meta is moved into the Row.
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(count_cell(value));
  // The flag is shown as the text "true" or "false".
  cells.push_back(title_cell(flag_text(global_default)));
  cells.push_back(title_cell(preemption_policy));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::PriorityClassList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace priority_class

namespace runtime_class {

RuntimeClass RuntimeClass::from_object(const kube::Value& object) {
  // Only the handler is read beyond the common fields; it is "" when missing or not a string.
  auto record = record_with_common_fields<RuntimeClass>(object, false);
  record.handler = text_of(object["handler"]);
  return record;
}

std::vector<Column> RuntimeClass::columns() { return column_list({{"name", {}}, {"handler", {}}, {"age", {}}}); }

entity::EntityType RuntimeClass::target() const { return entity::EntityType::RuntimeClass{uid_text(), name}; }

RowMeta RuntimeClass::row_meta() const { return entities::row_meta(*this, target()); }

Row RuntimeClass::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(handler));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::RuntimeClassList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace runtime_class

namespace mutating_webhook_configuration {

MutatingWebhookConfiguration MutatingWebhookConfiguration::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<MutatingWebhookConfiguration>(object, false);
  // The record keeps the number of webhooks, not the webhooks themselves.
  record.webhooks = webhook_count(object);
  return record;
}

entity::EntityType MutatingWebhookConfiguration::target() const {
  return entity::EntityType::MutatingWebhookConfiguration{uid_text(), name};
}

RowMeta MutatingWebhookConfiguration::row_meta() const { return entities::row_meta(*this, target()); }

Row MutatingWebhookConfiguration::row() const {
  auto meta = row_meta();
  // The cells are taken from meta before meta is moved into the Row below.
  auto cells = webhook_cells(*this, meta);
  return Row{entity::Entity::MutatingWebhookConfigurationList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace mutating_webhook_configuration

namespace validation_webhook_configuration {

ValidatingWebhookConfiguration ValidatingWebhookConfiguration::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<ValidatingWebhookConfiguration>(object, false);
  // Reads the same way as the mutating kind.
  record.webhooks = webhook_count(object);
  return record;
}

entity::EntityType ValidatingWebhookConfiguration::target() const {
  return entity::EntityType::ValidatingWebhookConfiguration{uid_text(), name};
}

RowMeta ValidatingWebhookConfiguration::row_meta() const { return entities::row_meta(*this, target()); }

Row ValidatingWebhookConfiguration::row() const {
  auto meta = row_meta();
  auto cells = webhook_cells(*this, meta);
  return Row{entity::Entity::ValidatingWebhookConfigurationList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace validation_webhook_configuration

}  // namespace row_set::entities
