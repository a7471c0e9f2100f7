#pragma once

// Row record of a custom resource definition, which the sidebar also reads, and the row of a custom
// resource: the received object whole with the value that selected it.

#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object.h"
#include "kube/object_value.h"

namespace row_set::entities::custom_resource_definition {
struct CustomResourceDefinition;
}

#include "background/entity/row_record.h"

namespace row_set::entities::custom_resource_definition {

struct CustomResourceDefinition : entity::CommonFields {
  std::string kind_;                   // spec.names.kind
  std::string group_;                  // spec.group
  std::vector<std::string> versions_;  // every spec.versions[].name, in order
  std::string scope;                   // spec.scope as received
  std::string plural_;                 // spec.names.plural

  static CustomResourceDefinition from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  // The definition object itself, addressed as a resource of apiextensions.k8s.io/v1, so that
  // delete and open act on the definition.
  entity::EntityType target() const;
  bool operator==(const CustomResourceDefinition&) const = default;

  std::string kind() const { return kind_; }
  std::string group() const { return group_; }
  std::vector<std::string> versions() const { return versions_; }
  std::string plural() const { return plural_; }
  // True exactly when the scope is "Cluster".
  bool is_cluster_wide() const { return scope == "Cluster"; }
};

// One custom resource and the value whose row set received it (a list of a definition's resources
// or one resource).
struct DynamicObjectWrap {
  entity::EntityType entity_type;
  kube::Object object;

  static std::vector<Column> columns();
  // Name, uid exactly as received, namespace and the single-resource target.
  RowMeta row_meta() const;
  Row row() const;
  // For a resource of a list, that resource with the list's version, group, kind, scope and
  // plural; otherwise the value that selected it.
  entity::EntityType target() const;
};

}  // namespace row_set::entities::custom_resource_definition
