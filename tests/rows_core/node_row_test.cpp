#include <gtest/gtest.h>

#include "background/entity/entity.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/entities/node.h"
#include "fixture.h"

namespace {

using entity::EntityType;
using row_set::CellView;
using row_set::entities::node::Node;
using namespace rows_core;

// The conditions column: the phase when a node reports one, else the readiness `kubectl get nodes`
// prints.
TEST(NodeRow, ConditionsShowReadiness) {
  struct Case {
    const char* name;
    kube::Object object;
    const char* conditions;
  };
  const Case cases[] = {
      {"ready", fixture("nodes/ready.json"), "Ready"},
      {"not ready", fixture("nodes/not_ready.json"), "NotReady"},
      {"cordoned", fixture("nodes/cordoned.json"), "Ready,SchedulingDisabled"},
      {"kubelet stopped posting", fixture("nodes/unknown.json"), "NotReady"},
      {"no Ready condition", parse(R"({"metadata": {"name": "n"}, "status": {}})"), "Unknown"},
      {"no status, cordoned", parse(R"({"metadata": {"name": "n"}, "spec": {"unschedulable": true}})"),
       "Unknown,SchedulingDisabled"},
      {"a reported phase", parse(R"({"metadata": {"name": "n"}, "status": {"phase": "Running",
         "conditions": [{"type": "Ready", "status": "False"}]}})"),
       "Running"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto node = Node::from_object(c.object.value());
    EXPECT_EQ(node.conditions, c.conditions);
    EXPECT_EQ(cell(node.row(), Node::columns(), "conditions").val(), c.conditions);
  }
}

TEST(NodeRow, CellsIdentityAndRaw) {
  const auto node = Node::from_object(fixture("nodes/ready.json").value());
  EXPECT_FALSE(node.namespace_.has_value());
  const auto row = node.row();
  const auto columns = Node::columns();
  EXPECT_EQ(row_set::column_set(EntityType::NodeListWithMetrics{}), columns);
  ASSERT_EQ(row.cells.size(), columns.size());

  constexpr auto uid = "6e7f8a9b-0c1d-4e2f-8a3b-4c5d6e7f8a9b";
  EXPECT_EQ(row.meta.entity_type, EntityType(EntityType::Node{uid, "worker-1"}));
  EXPECT_FALSE(row.meta.namespace_.has_value());
  const auto name = as<CellView::TitleLink>(cell(row, columns, "name"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->target, EntityType(EntityType::NodeWithMetric{uid, "worker-1"}));
  EXPECT_EQ(cell(row, columns, "cpu").val(), "-");
  EXPECT_EQ(cell(row, columns, "memory").val(), "-");
  EXPECT_EQ(cell(row, columns, "version").val(), "v1.33.1");
  EXPECT_EQ(cell(row, columns, "age").val(), "2025-01-10T08:00:00+00:00");
  EXPECT_FALSE(row.raw.metadata().namespace_().has_value());

  // The row of the list with metrics stays one that metrics can still join.
  const auto* raw = row.raw.get_if<entity::Entity::NodeListWithMetrics>();
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->record, node);

  // The plain node list has its four columns.
  const auto plain = node.node_list_row();
  const auto plain_columns = row_set::column_set(EntityType::NodeList{});
  ASSERT_EQ(plain.cells.size(), plain_columns.size());
  EXPECT_TRUE(plain.raw.is<entity::Entity::NodeList>());
  EXPECT_EQ(cell(plain, plain_columns, "name").val(), "worker-1");
  EXPECT_EQ(cell(plain, plain_columns, "version").val(), "v1.33.1");
  EXPECT_EQ(cell(plain, plain_columns, "conditions").val(), "Ready");
}

TEST(NodeRow, MissingParts) {
  const auto node = Node::from_object(parse(R"({"metadata": {"name": "n", "namespace": "stray"}})").value());
  EXPECT_FALSE(node.namespace_.has_value());
  EXPECT_EQ(node.version, "");
  const auto row = node.row();
  EXPECT_EQ(row.meta.id, "00000000-0000-0000-0000-000000000000");
  const auto name = as<CellView::TitleLink>(cell(row, Node::columns(), "name"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->target, EntityType(EntityType::NodeWithMetric{"00000000-0000-0000-0000-000000000000", "n"}));
}

TEST(NodeRow, MetricsTexts) {
  struct Case {
    const char* usage;
    const char* cpu;
    const char* memory;
  };
  const Case cases[] = {
      {R"({"cpu": "250m", "memory": "1536Mi"})", "250.000", "1.50GB"},
      {R"({"cpu": "123456789n", "memory": "512Ki"})", "123.457", "512.00KB"},
      {R"({"cpu": "2", "memory": "a lot"})", "2000.000", "-"},
      {R"({})", "-", "-"},
  };
  const auto node = Node::from_object(fixture("nodes/ready.json").value());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    const auto metrics = parse(std::string(R"({"kind": "NodeMetrics", "metadata": {"name": "worker-1"}, "usage": )") +
                               c.usage + "}");
    const auto joined = node.with_metrics(metrics);
    EXPECT_EQ(cell(joined.row(), Node::columns(), "cpu").val(), c.cpu);
    EXPECT_EQ(cell(joined.row(), Node::columns(), "memory").val(), c.memory);
    EXPECT_EQ(joined.version, node.version);
  }
  EXPECT_EQ(node.with_metrics(std::nullopt), node);
}

}  // namespace
