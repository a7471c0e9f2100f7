#pragma once

// Row records of the access-control kinds: service accounts, roles and cluster roles (by their
// number of rules), role bindings and cluster role bindings (bound role, users and groups).

#include <cstdint>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace service_account {
struct ServiceAccount;
}
namespace role {
struct Role;
}
namespace cluster_role {
struct ClusterRole;
}
namespace role_binding {
struct RoleBinding;
}
namespace cluster_role_binding {
struct ClusterRoleBinding;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace service_account {

struct ServiceAccount : entity::CommonFields {
  static ServiceAccount from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ServiceAccount&) const = default;
};

}  // namespace service_account

namespace role {

struct Role : entity::CommonFields {
  std::uint32_t rules = 0;

  static Role from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const Role&) const = default;
};

}  // namespace role

namespace cluster_role {

struct ClusterRole : entity::CommonFields {
  std::uint32_t rules = 0;

  static ClusterRole from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ClusterRole&) const = default;
};

}  // namespace cluster_role

// The bound role and the subjects of a binding that are users or groups (kind "User" or "Group",
// exactly); other subjects, service accounts among them, are not kept.
struct BindingFields {
  std::string role;
  std::vector<std::string> users;
  std::vector<std::string> groups;

  static BindingFields read(const kube::Value& object);
  bool operator==(const BindingFields&) const = default;
};

namespace role_binding {

struct RoleBinding : entity::CommonFields, BindingFields {
  static RoleBinding from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const RoleBinding&) const = default;
};

}  // namespace role_binding

namespace cluster_role_binding {

struct ClusterRoleBinding : entity::CommonFields, BindingFields {
  static ClusterRoleBinding from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ClusterRoleBinding&) const = default;
};

}  // namespace cluster_role_binding

}  // namespace row_set::entities
