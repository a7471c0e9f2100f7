/*
 * Checks how Kubernetes objects become table rows. RowData::from builds a row's metadata, plus one
 * cell per column for the kinds whose list shows their fields. DataRowsMerger joins pod metrics to
 * their pod and keeps either the whole metrics record or its usage texts, depending on the table.
 * RowSet applies and deletes objects through handle events and gives its rows through lock_rows.
 * Small helpers build objects from JSON text, so each test states only the fields it needs.
 */
#include "background/row_set/entity_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "kube/object.h"

using entity::Entity;
using entity::EntityType;
using row_set::CellView;
using row_set::RowChange;
using row_set::RowData;

namespace {

// A parse failure counts as a test failure, and an empty object is returned so the test still runs
// to its other checks.
kube::Object parse(const std::string& json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value()) << json;
  return object ? *object : kube::Object{};
}

// Builds a minimal pod. Its phase is Running unless given, so a test names the phase only to make
// a change.
kube::Object pod_object(const std::string& uid, const std::string& name, const std::string& ns,
                        const std::string& phase = "Running") {
  return parse(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")" + name + R"(","namespace":")" + ns +
               R"(","uid":")" + uid + R"("},"status":{"phase":")" + phase + R"("}})");
}

// Builds a metrics record with one container and a fixed memory use, so only the cpu text differs
// between records.
kube::Object pod_metrics(const std::string& name, const std::string& ns, const std::string& cpu) {
  return parse(R"({"kind":"PodMetrics","metadata":{"name":")" + name + R"(","namespace":")" + ns +
               R"("},"containers":[{"name":"app","usage":{"cpu":")" + cpu + R"(","memory":"1Mi"}}]})");
}

// Gives the sort texts of a row's cells in column order.
std::vector<std::string> texts(const RowData& row) {
  std::vector<std::string> list;
  for (const auto& cell : row.cells) list.push_back(cell.val());
  return list;
}

}  // namespace

// A pod row keeps only metadata and no cells; it links to the Workload kind.
TEST(EntityRows, RowsOfWholeObjects) {
  const auto pod = RowData::from(Entity::Pod{pod_object("0b7d1c4e-8f2a-4c3b-9d5e-6f7a8b9c0d1e", "web-0", "prod")});
  EXPECT_EQ(pod.meta.name, "web-0");
  EXPECT_EQ(pod.meta.id, "0b7d1c4e-8f2a-4c3b-9d5e-6f7a8b9c0d1e");
  EXPECT_EQ(pod.meta.namespace_, "prod");
  EXPECT_EQ(pod.meta.entity_type, EntityType{EntityType::Workload{}});
  EXPECT_TRUE(pod.cells.empty());

  // A namespace object without a uid gets an empty id and no namespace of its own; its row kind
  // carries its name.
  const auto ns = RowData::from(Entity::Namespace{parse(R"({"kind":"Namespace","metadata":{"name":"prod"}})")});
  EXPECT_EQ(ns.meta.id, "");
  EXPECT_FALSE(ns.meta.namespace_);
  EXPECT_EQ(ns.meta.entity_type, EntityType{EntityType::Namespace{"prod"}});
}

// Cells follow the list's column set one to one. Labels are joined as key=value with spaces and
// the policy types with spaces. Rule lists are counted: one ingress rule and zero egress rules.
// The creation time is written as an age sort text.
TEST(EntityRows, ListsWithoutRecordsGetACellPerColumn) {
  const auto policy = RowData::from(Entity::NetworkPolicy{parse(R"({"kind":"NetworkPolicy",
      "metadata":{"name":"deny","namespace":"prod","uid":"u1","creationTimestamp":"2025-03-05T14:07:09Z"},
      "spec":{"podSelector":{"matchLabels":{"app":"web","tier":"front"}},"policyTypes":["Ingress","Egress"],
              "ingress":[{}],"egress":[]}})")});
  EXPECT_EQ(policy.cells.size(), row_set::column_set(EntityType::NetworkPolicyList{}).size());
  EXPECT_EQ(texts(policy), (std::vector<std::string>{"deny", "prod", "app=web tier=front", "Ingress Egress", "1",
                                                     "0", "2025-03-05T14:07:09+00:00"}));
  EXPECT_EQ(policy.meta.entity_type, EntityType{(EntityType::NetworkPolicy{"u1", "deny", "prod"})});

  // Outside input of the wrong types gives empty cells, never a failure.
  const auto odd = RowData::from(Entity::ReplicationController{
      parse(R"({"metadata":{"name":"rc","namespace":7},"spec":{"replicas":"x","selector":["a"]},"status":5})")});
  // Fields of the wrong type give empty or default cells: no namespace, no selector, and the epoch
  // for the missing age. The replica cell still reads "0/1".
  EXPECT_EQ(odd.cells.size(), row_set::column_set(EntityType::ReplicationControllerList{}).size());
  EXPECT_EQ(texts(odd), (std::vector<std::string>{"rc", "", "0/1", "", "1970-01-01T00:00:00+00:00"}));
}

TEST(EntityRows, PodMetricsJoinTheirPodByNamespaceAndName) {
  const std::string uid = "0b7d1c4e-8f2a-4c3b-9d5e-6f7a8b9c0d1e";
  // The table is one pod's page. Metrics join its pod by namespace and name, since the metrics
  // records carry no uid.
  auto rows = row_set::DataRowsMerger::from(EntityType::PodWithMetric{uid, "web", "a"});
  EXPECT_EQ(rows.push(Entity::PodWithMetric{pod_object(uid, "web", "a"), std::nullopt}),
            RowChange{RowChange::Inserted{0}});
  // Metrics of a pod with the same name in another namespace stay apart.
  EXPECT_EQ(rows.push(Entity::PodMetric{pod_metrics("web", "b", "5m")}), RowChange{RowChange::Unchanged{}});

  // Matching metrics count as an update of the pod row, which stays at index 0.
  EXPECT_EQ(rows.push(Entity::PodMetric{pod_metrics("web", "a", "250m")}), (RowChange{RowChange::Updated{0, 0}}));
  const auto joined = rows.get_raw_by_name("web");
  ASSERT_TRUE(joined);
  const auto* pod = joined->get_if<Entity::PodWithMetric>();
  ASSERT_TRUE(pod && pod->metrics);
  // The whole metrics record is stored in the pod's entity.
  EXPECT_TRUE(pod->metrics->value() == pod_metrics("web", "a", "250m").value());

  // Equal metrics give an equal entity, and an equal pod keeps them.
  EXPECT_EQ(rows.push(Entity::PodMetric{pod_metrics("web", "a", "250m")}), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.push(Entity::PodWithMetric{pod_object(uid, "web", "a"), std::nullopt}),
            RowChange{RowChange::Unchanged{}});
  // A changed phase is an update even though the metrics are unchanged.
  EXPECT_EQ(rows.push(Entity::PodWithMetric{pod_object(uid, "web", "a", "Failed"), std::nullopt}),
            (RowChange{RowChange::Updated{0, 0}}));
}

// A table keeps of a metrics record what its rows read: the page of one pod or node the whole record
// (the page shows each container's usage), a list of pods or nodes the texts of its cpu and memory cells.
TEST(EntityRows, TablesKeepWhatTheirRowsReadOfMetrics) {
  const auto pod = pod_metrics("web", "a", "250m");
  const auto node =
      parse(R"({"kind":"NodeMetrics","metadata":{"name":"n1"},"usage":{"cpu":"1500m","memory":"2Gi"}})");
  struct Case {
    const char* name;
    EntityType table;
    bool whole;
  };
  const Case cases[] = {
      {"pod page", EntityType::PodWithMetric{"u1", "web", "a"}, true},
      {"node page", EntityType::NodeWithMetric{"u2", "n1"}, true},
      {"pod list", EntityType::PodListWithMetrics{}, false},
      {"pods of a node", EntityType::PodListWithMetricsOnNode{"n1"}, false},
      {"node list", EntityType::NodeListWithMetrics{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = row_set::DataRowsMerger::from(c.table);
    // Every table is given both a pod and a node record, so each case checks both lookups.
    rows.push(Entity::PodMetric{pod});
    rows.push(Entity::NodeMetric{node});
    // get_pod_metric takes the namespace first and the name second.
    const auto kept_pod = rows.get_pod_metric("a", "web");
    const auto kept_node = rows.get_node_metric("n1");
    ASSERT_TRUE(kept_pod && kept_node);
    if (c.whole) {
      const auto* pod_record = std::get_if<kube::Object>(&*kept_pod);
      const auto* node_record = std::get_if<kube::Object>(&*kept_node);
      ASSERT_TRUE(pod_record && node_record);
      EXPECT_TRUE(pod_record->value() == pod.value());
      EXPECT_TRUE(node_record->value() == node.value());
    } else {
      const auto* pod_texts = std::get_if<row_set::UsageTexts>(&*kept_pod);
      const auto* node_texts = std::get_if<row_set::UsageTexts>(&*kept_node);
      ASSERT_TRUE(pod_texts && node_texts);
      // List tables keep formatted texts instead of the record: 250m cpu reads "250.000" and 1Mi
      // memory reads "1024KB". For the node, 1500m reads "1500.000" and 2Gi reads "2.00GB".
      EXPECT_EQ(*pod_texts, (row_set::UsageTexts{"250.000", "1024KB"}));
      EXPECT_EQ(*node_texts, (row_set::UsageTexts{"1500.000", "2.00GB"}));
    }
  }
}

// RowSet is fed through events rather than direct pushes. After two applies and one delete, only
// u1 is left.
TEST(EntityRows, RowSetOfObjectsThroughEvents) {
  row_set::RowSet rows(EntityType::PodList{});
  rows.handle(row_set::HandleEvent::Apply{Entity::Pod{pod_object("u2", "b", "x")}});
  rows.handle(row_set::HandleEvent::Apply{Entity::Pod{pod_object("u1", "a", "x")}});
  rows.handle(row_set::HandleEvent::Delete{Entity::Pod{pod_object("u2", "b", "x")}});
  auto locked = rows.lock_rows();
  ASSERT_EQ(locked->size(), 1u);
  EXPECT_EQ(locked->get_rows_by_index(0)->meta.id, "u1");
}
