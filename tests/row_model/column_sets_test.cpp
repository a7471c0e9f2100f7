/*
 * Checks which columns row_set::column_set gives each kind of table. It compares the names in
 * order for several kinds, and the widths for pod lists with metrics and for event tables.
 */
#include "background/row_set/column_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reduces a column set to its names, so one EXPECT_EQ can compare a whole set.
std::vector<std::string> names(const std::vector<row_set::Column>& columns) {
  std::vector<std::string> list;
  for (const auto& column : columns) list.push_back(column.name);
  return list;
}

}  // namespace

// The metrics variant of the node list puts cpu and memory right after name and keeps the plain
// list's order for the rest. A single pod page and the autoscaler list get only a name column.
TEST(ColumnSets, KindsGetTheirColumns) {
  using entity::EntityType;
  using Names = std::vector<std::string>;
  struct Case {
    EntityType entity_type;
    Names columns;
  };
  const Case cases[] = {
      {EntityType::NodeList{}, {"name", "version", "age", "conditions"}},
      {EntityType::NodeListWithMetrics{}, {"name", "cpu", "memory", "version", "age", "conditions"}},
      {EntityType::PodList{}, {"name", "namespace", "containers", "restart", "age", "status"}},
      {EntityType::ReplicationControllerList{}, {"name", "namespace", "replica", "selector", "age"}},
      {EntityType::CronJobList{}, {"name", "namespace", "schedule", "suspend", "active", "last schedule", "age"}},
      {EntityType::PodWithMetric{"u", "web-0", "prod"}, {"name"}},
      {EntityType::HorizontalPodAutoscalerList{}, {"name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity_type.to_string());
    EXPECT_EQ(names(row_set::column_set(c.entity_type)), c.columns);
  }
}

// Column equality compares width and name together, so a null width, as on status, is its own
// value.
TEST(ColumnSets, PodListsWithMetricsCarryWidths) {
  const auto columns = row_set::column_set(entity::EntityType::PodListWithMetricsOnNode{"node-1"});
  // The index checks below depend on this count: status is the last of the eleven columns.
  ASSERT_EQ(columns.size(), 11u);
  EXPECT_EQ(columns[2], (row_set::Column{60, "cpu"}));
  EXPECT_EQ(columns[6], (row_set::Column{80, "last_restart"}));
  EXPECT_EQ(columns[10], (row_set::Column{std::nullopt, "status"}));
  // The third column of an Event table is its message, with a width of 450.
  EXPECT_EQ(row_set::column_set(entity::EntityType::Event{"Pod", "web-0", std::nullopt})[2],
            (row_set::Column{450, "message"}));
}
