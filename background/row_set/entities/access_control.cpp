#include "background/row_set/entities/access_control.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace {

std::uint32_t rule_count(const kube::Value& object) {
  const auto rules = object["rules"];
  return rules.is_array() ? static_cast<std::uint32_t>(rules.size()) : 0;
}

std::string namespace_text(const entity::CommonFields& fields) { return fields.namespace_.value_or(std::string{}); }

}  // namespace

BindingFields BindingFields::read(const kube::Value& object) {
  BindingFields fields;
  fields.role = text_of(object.at_path({"roleRef", "name"}));
  for (const auto subject : object["subjects"].items()) {
    const auto kind = subject["kind"].string_or("");
    if (kind == "User") fields.users.push_back(text_of(subject["name"]));
    if (kind == "Group") fields.groups.push_back(text_of(subject["name"]));
  }
  return fields;
}

namespace service_account {

ServiceAccount ServiceAccount::from_object(const kube::Value& object) {
  return record_with_common_fields<ServiceAccount>(object, true);
}

std::vector<Column> ServiceAccount::columns() { return column_list({{"name", {}}, {"namespace", {}}, {"age", {}}}); }

entity::EntityType ServiceAccount::target() const {
  return entity::EntityType::ServiceAccount{uid_text(), name, namespace_text(*this)};
}

RowMeta ServiceAccount::row_meta() const { return entities::row_meta(*this, target()); }

Row ServiceAccount::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::ServiceAccountList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace service_account

namespace role {

Role Role::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<Role>(object, true);
  record.rules = rule_count(object);
  return record;
}

std::vector<Column> Role::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"rules", {}}, {"age", {}}});
}

entity::EntityType Role::target() const { return entity::EntityType::Role{uid_text(), name, namespace_text(*this)}; }

RowMeta Role::row_meta() const { return entities::row_meta(*this, target()); }

Row Role::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(4);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(count_cell(rules));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::RoleList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace role

namespace cluster_role {

ClusterRole ClusterRole::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<ClusterRole>(object, false);
  record.rules = rule_count(object);
  return record;
}

std::vector<Column> ClusterRole::columns() { return column_list({{"name", {}}, {"rules", {}}, {"age", {}}}); }

entity::EntityType ClusterRole::target() const { return entity::EntityType::ClusterRole{uid_text(), name}; }

RowMeta ClusterRole::row_meta() const { return entities::row_meta(*this, target()); }

Row ClusterRole::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(count_cell(rules));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::ClusterRoleList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace cluster_role

namespace role_binding {

RoleBinding RoleBinding::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<RoleBinding>(object, true);
  static_cast<BindingFields&>(record) = BindingFields::read(object);
  return record;
}

std::vector<Column> RoleBinding::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"role", {}}, {"users", {}}, {"groups", {}}, {"age", {}}});
}

entity::EntityType RoleBinding::target() const {
  return entity::EntityType::RoleBinding{uid_text(), name, namespace_text(*this)};
}

RowMeta RoleBinding::row_meta() const { return entities::row_meta(*this, target()); }

Row RoleBinding::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(role));
  cells.push_back(CellView::Tags{users});
  cells.push_back(CellView::Tags{groups});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::RoleBindingList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace role_binding

namespace cluster_role_binding {

ClusterRoleBinding ClusterRoleBinding::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<ClusterRoleBinding>(object, false);
  static_cast<BindingFields&>(record) = BindingFields::read(object);
  return record;
}

std::vector<Column> ClusterRoleBinding::columns() {
  return column_list({{"name", {}}, {"role", {}}, {"users", {}}, {"groups", {}}, {"age", {}}});
}

entity::EntityType ClusterRoleBinding::target() const {
  return entity::EntityType::ClusterRoleBinding{uid_text(), name};
}

RowMeta ClusterRoleBinding::row_meta() const { return entities::row_meta(*this, target()); }

Row ClusterRoleBinding::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(role));
  cells.push_back(CellView::Tags{users});
  cells.push_back(CellView::Tags{groups});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::ClusterRoleBindingList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace cluster_role_binding

}  // namespace row_set::entities
