#pragma once

// Row records of persistent volumes and persistent volume claims, with the status rule the two
// kinds share.

#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/record_fields.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/state.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace persistent_volume {
struct PersistentVolume;
}
namespace persistent_volume_claims {
struct PersistentVolumeClaim;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

// The status of a volume or claim: Terminating while metadata.deletionGracePeriodSeconds is set
// ("Terminated" when it is 0), else the phase word (a lost claim shows "Lost" as failed).
State storage_status(const kube::Value& object);

namespace persistent_volume {

struct PersistentVolume : entity::CommonFields {
  std::string capacity;
  State status;
  std::string access_mode;
  std::optional<ObjectReference> claim;
  std::string reclaim_policy;
  std::string volume_mode;
  std::string storage_class;
  std::string reason;

  static PersistentVolume from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const PersistentVolume&) const = default;
};

}  // namespace persistent_volume

namespace persistent_volume_claims {

struct PersistentVolumeClaim : entity::CommonFields {
  std::string capacity;  // granted (status.capacity), not requested
  State status;
  std::string volume;
  std::string access_mode;
  std::string volume_mode;
  std::string storage_class;

  static PersistentVolumeClaim from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const PersistentVolumeClaim&) const = default;
};

}  // namespace persistent_volume_claims

}  // namespace row_set::entities
