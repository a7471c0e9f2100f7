#pragma once

// The row model over the program's objects: RowSet, DataRowsMerger, DataRows, RowData and HandleEvent
// of entity::Entity, and how rows read an entity (uid and name keys, equality, the metrics join and the
// row builder of each kind).

#include <string>
#include <variant>

#include "background/entity/entity.h"
#include "background/row_set/data_rows.h"
#include "background/row_set/data_rows_merger.h"
#include "background/row_set/handle_event.h"
#include "background/row_set/row_data.h"
#include "background/row_set/row_set.h"
#include "background/row_set/row_traits.h"

namespace row_set {

// The cpu and memory texts a pod or node list row shows for a metrics record.
struct UsageTexts {
  std::string cpu;
  std::string memory;

  bool operator==(const UsageTexts&) const = default;
};

template <>
struct RowTraits<entity::Entity> {
  // Tables of pod or node rows keep the usage texts of a metrics record; the page of one pod or node
  // keeps the whole record, whose every container's usage it shows.
  using KeptMetrics = std::variant<UsageTexts, kube::Object>;

  // The uid, name and namespace Entity::metadata gives, read where the entity keeps them.
  static RowUid uid(const entity::Entity& entity);
  static ObjectKey key(const entity::Entity& entity);
  // Same variant and every payload field equal (records field by field, objects by content).
  static bool equal(const entity::Entity& stored, const entity::Entity& pushed);
  // The row of an entity: the kind's row builder, the namespace object row, or the fallback row.
  static BasicRowData<entity::Entity> row(const entity::Entity& entity);
  static MetricsRole metrics_role(const entity::Entity& entity);
  static bool has_metrics(const entity::Entity& entity);
  static KeptMetrics keep_metrics(const entity::Entity& record, const entity::EntityType& table);
  static entity::Entity with_metrics(entity::Entity entity, const KeptMetrics* metrics);
};

using RowData = BasicRowData<entity::Entity>;
using DataRows = BasicDataRows<entity::Entity>;
using DataRowsMerger = BasicDataRowsMerger<entity::Entity>;
using RowSet = BasicRowSet<entity::Entity>;
using HandleEvent = BasicHandleEvent<entity::Entity>;
using Handler = RowSet::Handler;
using RowSetCallback = RowSet::RowSetCallback;

extern template struct BasicRowData<entity::Entity>;
extern template class BasicDataRows<entity::Entity>;
extern template class BasicDataRowsMerger<entity::Entity>;
extern template class BasicRowSet<entity::Entity>;

}  // namespace row_set
