#pragma once

// Row records of config maps and secrets (the names of their data keys, never a value), resource
// quotas and limit ranges (common fields only) and pod disruption budgets.

#include <cstdint>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace configmap {
struct ConfigMap;
}
namespace secret {
struct Secret;
}
namespace resource_quota {
struct ResourceQuota;
}
namespace limit_range {
struct LimitRange;
}
namespace pod_disruption_budget {
struct PodDisruptionBudget;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace configmap {

struct ConfigMap : entity::CommonFields {
  std::vector<std::string> keys;  // of `data`, in ascending byte order

  static ConfigMap from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ConfigMap&) const = default;
};

}  // namespace configmap

namespace secret {

struct Secret : entity::CommonFields {
  std::vector<std::string> keys;  // of `data`, in ascending byte order

  static Secret from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const Secret&) const = default;
};

}  // namespace secret

namespace resource_quota {

struct ResourceQuota : entity::CommonFields {
  static ResourceQuota from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ResourceQuota&) const = default;
};

}  // namespace resource_quota

namespace limit_range {

struct LimitRange : entity::CommonFields {
  static LimitRange from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const LimitRange&) const = default;
};

}  // namespace limit_range

namespace pod_disruption_budget {

struct PodDisruptionBudget : entity::CommonFields {
  std::int32_t current_health = 0;
  std::string min_available;  // an integer's decimal text or the text as written; "0" when missing
  std::string max_unavailable;
  std::int32_t allowed_disruption = 0;

  static PodDisruptionBudget from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const PodDisruptionBudget&) const = default;
};

}  // namespace pod_disruption_budget

}  // namespace row_set::entities
