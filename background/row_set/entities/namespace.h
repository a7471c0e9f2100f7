#pragma once

// The row record of a namespace and the namespace table's rows.

#include <string>
#include <vector>

namespace row_set::entities::namespace_ {
struct Namespace;  // declared before row_record.h, which names it
}

#include "background/entity/entity_type.h"
#include "background/entity/row_record.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/row_meta.h"
#include "kube/object_value.h"

namespace row_set::entities::namespace_ {

// Namespaces are cluster-scoped: namespace_ is always absent.
struct Namespace : entity::CommonFields {
  std::string phase;  // status.phase, shown as plain text

  static Namespace from_object(const kube::Value& object);

  static std::vector<Column> columns();
  // raw is a NamespaceList.
  Row row() const;
  RowMeta row_meta() const;
  // The namespace by its name alone.
  entity::EntityType target() const;

  bool operator==(const Namespace&) const = default;
};

}  // namespace row_set::entities::namespace_
