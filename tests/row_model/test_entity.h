#pragma once

// A small object type for the row model's tests: enough to drive identity, sorting, the metrics join
// and filtering without the Kubernetes kinds.

#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/data_rows_merger.h"
#include "background/row_set/row_data.h"
#include "background/row_set/row_set.h"
#include "background/row_set/row_traits.h"

struct TestEntity {
  enum class Kind { Object, Pod, PodMetrics, Node, NodeMetrics, Bare };
  Kind kind = Kind::Object;
  std::string uid;
  std::string name;
  std::optional<std::string> namespace_;
  std::string text;                    // the "memory" cell; pods and nodes: their own value
  std::optional<std::string> metrics;  // pods and nodes: joined usage; metrics records: their usage

  bool operator==(const TestEntity&) const = default;
};

template <>
struct row_set::RowTraits<TestEntity> {
  static RowUid uid(const TestEntity& e) { return RowUid::of_text(e.uid); }
  static ObjectKey key(const TestEntity& e) { return {e.name, e.namespace_}; }
  static bool equal(const TestEntity& a, const TestEntity& b) { return a == b; }
  static MetricsRole metrics_role(const TestEntity& e) {
    switch (e.kind) {
      case TestEntity::Kind::Pod:
        return MetricsRole::TakesPodMetrics;
      case TestEntity::Kind::Node:
        return MetricsRole::TakesNodeMetrics;
      case TestEntity::Kind::PodMetrics:
        return MetricsRole::PodMetrics;
      case TestEntity::Kind::NodeMetrics:
        return MetricsRole::NodeMetrics;
      default:
        return MetricsRole::None;
    }
  }
  static bool has_metrics(const TestEntity& e) { return e.metrics.has_value(); }
  using KeptMetrics = TestEntity;
  static TestEntity keep_metrics(const TestEntity& record, const entity::EntityType&) { return record; }
  static TestEntity with_metrics(TestEntity e, const TestEntity* metrics) {
    e.metrics = metrics ? metrics->metrics : std::nullopt;
    return e;
  }
  // Cells for the columns "name", "namespace", "cpu", "memory"; a bare object has none.
  static BasicRowData<TestEntity> row(const TestEntity& e) {
    BasicRowData<TestEntity> row{e, RowMeta{e.name, e.uid, e.namespace_, entity::EntityType::Workload{}}, {}};
    if (e.kind == TestEntity::Kind::Bare) return row;
    row.cells = {CellView::Title{e.name}, CellView::Title{e.namespace_.value_or("")},
                 CellView::Title{e.metrics.value_or("-")}, CellView::Title{e.text}};
    return row;
  }
};

using TestRowSet = row_set::BasicRowSet<TestEntity>;
using TestMerger = row_set::BasicDataRowsMerger<TestEntity>;
using TestDataRows = row_set::BasicDataRows<TestEntity>;
using TestEvent = row_set::BasicHandleEvent<TestEntity>;

inline std::vector<row_set::Column> test_columns() {
  return {{std::nullopt, "name"}, {std::nullopt, "namespace"}, {std::nullopt, "cpu"}, {std::nullopt, "memory"}};
}

inline TestEntity object(std::string uid, std::string name, std::string text = "",
                         std::optional<std::string> ns = "default") {
  return TestEntity{TestEntity::Kind::Object, std::move(uid), std::move(name), std::move(ns), std::move(text), {}};
}

// Names of the rows a reader sees, in order.
inline std::vector<std::string> shown_names(const TestMerger& merger) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < merger.size(); ++i) names.push_back(merger.get_rows_by_index(i)->meta.name);
  return names;
}
