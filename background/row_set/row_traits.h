#pragma once

#include <optional>
#include <string_view>

#include "background/row_set/row_uid.h"

namespace row_set {

template <class E>
struct BasicRowData;

// How a row table reads the objects it holds. Each entity type used with the row model specialises
// `RowTraits<E>` with these static functions:
//   RowUid uid(const E&)                    the object's uid (the empty text when absent)
//   ObjectKey key(const E&)                 name and namespace of the object, views into it (an empty
//                                           name when absent)
//   bool equal(const E& stored, const E& pushed)
//   BasicRowData<E> row(const E&)           the row of an object (`RowData::from`)
//   MetricsRole metrics_role(const E&)
//   bool has_metrics(const E&)              the object carries joined metrics
//   KeptMetrics                             what a table keeps of a metrics record until its row comes
//   KeptMetrics keep_metrics(const E& record, const entity::EntityType& table)
//       the part of a metrics record that the rows of the table read
//   E with_metrics(E object, const KeptMetrics* metrics)
//       the object (whose role takes metrics) with its metrics replaced by `metrics`, or none
template <class E>
struct RowTraits;

struct ObjectKey {
  std::string_view name;
  std::optional<std::string_view> namespace_;
};

// The part an object plays in the metrics join.
enum class MetricsRole {
  None,
  PodMetrics,       // a pod metrics record
  NodeMetrics,      // a node metrics record
  TakesPodMetrics,  // a pod row that shows pod metrics
  TakesNodeMetrics  // a node row that shows node metrics
};

}  // namespace row_set
