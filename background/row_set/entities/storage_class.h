#pragma once

// Row record of a storage class: provisioner, policies and whether it is the cluster's default.
// It has no creation time and its table no age column.

#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_meta.h"
#include "kube/object_value.h"

namespace row_set::entities::storage_class {
struct StorageClass;
}

#include "background/entity/row_record.h"

namespace row_set::entities::storage_class {

struct StorageClass {
  std::string name;
  std::optional<std::string> namespace_;
  boost::uuids::uuid uid{};
  // The "storageclass.kubernetes.io/is-default-class" annotation as written; "-" without it.
  std::string default_class;
  std::string provisioner;
  std::string reclaim_policy;
  std::string volume_binding_mode;
  std::string allow_volume_expansion;  // "true" or "false"

  static StorageClass from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  std::string uid_text() const;
  kube::ObjectMeta metadata() const;
  bool operator==(const StorageClass&) const = default;
};

}  // namespace row_set::entities::storage_class
