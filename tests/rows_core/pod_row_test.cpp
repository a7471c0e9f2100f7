#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>
#include <string>

#include "background/entity/entity.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/entities/pod.h"
#include "fixture.h"

namespace {

using entity::EntityType;
using row_set::CellView;
using row_set::entities::pod::Pod;
using namespace rows_core;

constexpr auto NIL_UUID = "00000000-0000-0000-0000-000000000000";

TEST(PodRow, CellsIdentityAndRawOfARealPod) {
  const auto pod = Pod::from_object(fixture("pods/crash_loop_second.json").value());
  const auto row = pod.row();
  const auto columns = Pod::columns();
  ASSERT_EQ(row.cells.size(), columns.size());

  const EntityType target =
      EntityType::PodWithMetric{"a9b8c7d6-e5f4-4a3b-9c2d-1e0f9a8b7c6d", "cart-8d7c6b5a4-w9v8u", "shop"};
  EXPECT_EQ(row.meta.name, "cart-8d7c6b5a4-w9v8u");
  EXPECT_EQ(row.meta.id, "a9b8c7d6-e5f4-4a3b-9c2d-1e0f9a8b7c6d");
  EXPECT_EQ(row.meta.namespace_, "shop");
  EXPECT_EQ(row.meta.entity_type, target);

  // Two conditions carry a message: the name warns with both, in the object's order.
  const auto name = as<CellView::WarnLink>(cell(row, columns, "name"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text, "cart-8d7c6b5a4-w9v8u");
  EXPECT_EQ(name->target, target);
  const std::pair<std::string, std::string> not_ready{"ContainersNotReady",
                                                      "containers with unready status: [metrics-agent]"};
  EXPECT_EQ(*name->warnings, (std::vector{not_ready, not_ready}));

  const auto namespace_ = as<CellView::TitleLink>(cell(row, columns, "namespace"));
  ASSERT_TRUE(namespace_);
  EXPECT_EQ(namespace_->target, EntityType(EntityType::Namespace{"shop"}));
  EXPECT_EQ(cell(row, columns, "cpu").val(), "-");
  EXPECT_EQ(cell(row, columns, "memory").val(), "-");

  const auto containers = as<CellView::Containers>(cell(row, columns, "containers"));
  ASSERT_TRUE(containers);
  ASSERT_EQ(containers->containers.size(), 2u);
  EXPECT_EQ(containers->containers[0].state, row_set::State::running());
  EXPECT_TRUE(containers->containers[0].ready);
  EXPECT_EQ(containers->containers[1].name, "metrics-agent");
  EXPECT_EQ(containers->containers[1].state, row_set::State::failed("CrashLoopBackOff"));
  EXPECT_EQ(containers->containers[1].message,
            "CrashLoopBackOff: back-off 5m0s restarting failed container=metrics-agent pod=cart-8d7c6b5a4-w9v8u_shop");

  EXPECT_EQ(cell(row, columns, "restart").val(), "6");
  // The last restart is kept as a time; the table renders the time since then when it shows it.
  const auto last_restart = as<CellView::Age>(cell(row, columns, "last_restart"));
  ASSERT_TRUE(last_restart);
  EXPECT_EQ(last_restart->time, at("2025-03-05T12:41:30.5Z"));
  EXPECT_TRUE(last_restart->as_duration);  // "1m 30s", not the one unit of an age
  EXPECT_FALSE(as<CellView::Age>(cell(row, columns, "age"))->as_duration);

  const auto node = as<CellView::TitleLink>(cell(row, columns, "node"));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->text, "worker-1");
  EXPECT_EQ(node->target, EntityType(EntityType::NodeWithMetric{NIL_UUID, "worker-1"}));
  EXPECT_EQ(cell(row, columns, "pod_ip").val(), "10.244.1.44");
  EXPECT_EQ(cell(row, columns, "age").val(), "2025-03-05T12:00:00+00:00");

  const auto* raw = row.raw.get_if<entity::Entity::PodListWithMetrics>();
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->record, pod);
  EXPECT_EQ(row.raw.metadata().uid(), "a9b8c7d6-e5f4-4a3b-9c2d-1e0f9a8b7c6d");
}

// The pod lists take their columns from the record; the plain pod list has rows of its own columns.
TEST(PodRow, RowsMatchTheirTablesColumns) {
  for (const EntityType& list : {EntityType(EntityType::PodListWithMetrics{}),
                                EntityType(EntityType::PodListWithMetricsOnNode{"worker-1"})}) {
    EXPECT_EQ(row_set::column_set(list), Pod::columns());
  }
  const auto pod = Pod::from_object(fixture("pods/running.json").value());
  const auto row = pod.pod_list_row();
  const auto columns = row_set::column_set(EntityType::PodList{});
  ASSERT_EQ(row.cells.size(), columns.size());
  EXPECT_TRUE(row.raw.is<entity::Entity::PodList>());
  EXPECT_EQ(cell(row, columns, "name").val(), "web-7c9d8f6b5-x2lqp");
  EXPECT_EQ(cell(row, columns, "namespace").val(), "shop");
  EXPECT_EQ(cell(row, columns, "containers").id(), "containers");
  EXPECT_EQ(cell(row, columns, "restart").val(), "0");
  EXPECT_EQ(cell(row, columns, "age").id(), "age");
  EXPECT_EQ(cell(row, columns, "status").val(), "Running");
}

TEST(PodRow, MissingPartsTakeTheirDefaults) {
  const auto pod = Pod::from_object(parse(R"({"metadata": {"name": "bare", "uid": "not-a-uuid"}})").value());
  EXPECT_EQ(pod.namespace_, "");
  EXPECT_TRUE(pod.containers.empty());
  EXPECT_EQ(pod.restart, 0);
  EXPECT_FALSE(pod.warnings.has_value());
  EXPECT_EQ(pod.created, kube::Time{});

  const auto row = pod.row();
  const auto columns = Pod::columns();
  EXPECT_EQ(row.meta.id, NIL_UUID);
  EXPECT_EQ(row.meta.entity_type, EntityType(EntityType::PodWithMetric{NIL_UUID, "bare", ""}));
  EXPECT_TRUE(as<CellView::TitleLink>(cell(row, columns, "name")));
  const auto namespace_ = as<CellView::TitleLink>(cell(row, columns, "namespace"));
  ASSERT_TRUE(namespace_);
  EXPECT_EQ(namespace_->target, EntityType(EntityType::Namespace{""}));
  for (const auto* column : {"last_restart", "node"}) {
    SCOPED_TRACE(column);
    const auto title = as<CellView::Title>(cell(row, columns, column));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "-");
  }
  EXPECT_EQ(cell(row, columns, "pod_ip").val(), "");
  EXPECT_EQ(cell(row, columns, "age").val(), "1970-01-01T00:00:00+00:00");
}

TEST(PodRow, RestartsSumWithoutOverflowAndLastRestartReadsTheFirstRestartedContainer) {
  struct Case {
    const char* name;
    const char* statuses;
    std::int64_t restart;
    std::optional<kube::Time> last_restart;
  };
  const Case cases[] = {
      {"the first restarted container has a finish time",
       R"([{"restartCount": 0}, {"restartCount": 2, "lastState": {"terminated": {"finishedAt": "2025-03-05T10:00:00Z"}}},
           {"restartCount": 5, "lastState": {"terminated": {"finishedAt": "2025-03-05T11:00:00Z"}}}])",
       7, at("2025-03-05T10:00:00Z")},
      {"the first restarted container has no terminated part",
       R"([{"restartCount": 2, "lastState": {"waiting": {}}},
           {"restartCount": 5, "lastState": {"terminated": {"finishedAt": "2025-03-05T11:00:00Z"}}}])",
       7, std::nullopt},
      {"counts at the 32-bit limit", R"([{"restartCount": 2147483647}, {"restartCount": 2147483647}])",
       4294967294, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pod = Pod::from_object(
        parse(std::string(R"({"metadata": {"name": "p"}, "status": {"containerStatuses": )") + c.statuses + "}}")
            .value());
    EXPECT_EQ(pod.restart, c.restart);
    EXPECT_EQ(pod.last_restart, c.last_restart);
    EXPECT_EQ(cell(pod.row(), Pod::columns(), "restart").val(), std::to_string(c.restart));
  }
}

TEST(PodRow, RecordEquality) {
  const auto object = fixture("pods/crash_loop_second.json");
  // Nothing in the record depends on the time of conversion.
  EXPECT_EQ(Pod::from_object(object.value()), Pod::from_object(object.value()));
  auto other = Pod::from_object(object.value());
  other.uid = boost::uuids::uuid{};
  EXPECT_NE(other, Pod::from_object(object.value()));
  other = Pod::from_object(object.value());
  other.created += std::chrono::seconds(1);
  EXPECT_NE(other, Pod::from_object(object.value()));
}

TEST(PodRow, MetricsTexts) {
  struct Case {
    const char* name;
    const char* containers;
    const char* cpu;
    const char* memory;
  };
  const Case cases[] = {
      {"sums over the containers",
       R"([{"name": "a", "usage": {"cpu": "100m", "memory": "1Mi"}}, {"name": "b", "usage": {"cpu": "150m", "memory": "2Mi"}}])",
       "250.000", "3MB"},
      {"nanocores and kibibytes", R"([{"name": "a", "usage": {"cpu": "1234567n", "memory": "2048Ki"}}])", "1.235",
       "2MB"},
      {"no containers", "[]", "0.000", "0KB"},
      {"an entry that cannot be read is unknown, not zero",
       R"([{"name": "a", "usage": {"cpu": "100m", "memory": "1Mi"}}, {"name": "b", "usage": {"cpu": "lots"}}])", "-",
       "-"},
      {"a memory sum beyond 64 bits", R"([{"name": "a", "usage": {"cpu": "1", "memory": "9223372036854775807"}},
           {"name": "b", "usage": {"cpu": "1", "memory": "1"}}])",
       "2000.000", "-"},
  };
  const auto pod = Pod::from_object(fixture("pods/running.json").value());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto metrics = parse(std::string(R"({"kind": "PodMetrics", "metadata": {"name": "web-7c9d8f6b5-x2lqp"},
        "containers": )") + c.containers + "}");
    const auto joined = pod.with_metrics(metrics);
    EXPECT_EQ(joined.cpu, c.cpu);
    EXPECT_EQ(joined.memory, c.memory);
    const auto row = joined.row();
    EXPECT_EQ(cell(row, Pod::columns(), "cpu").val(), c.cpu);
    EXPECT_EQ(cell(row, Pod::columns(), "memory").val(), c.memory);
    auto rest = joined;
    rest.cpu = pod.cpu;
    rest.memory = pod.memory;
    EXPECT_EQ(rest, pod);
  }
  EXPECT_EQ(pod.with_metrics(std::nullopt), pod);
}

// The list views build the pod's record when they convert a received pod.
TEST(PodRow, ConversionOfAPodListBuildsTheRecord) {
  const auto object = fixture("pods/oom_killed.json");
  const auto entity = EntityType(EntityType::PodListWithMetricsByLabels{}).convert(object.value());
  ASSERT_TRUE(entity.has_value()) << entity.error().to_string();
  const auto* payload = entity->get_if<entity::Entity::PodListWithMetrics>();
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->record, Pod::from_object(object.value()));
}

}  // namespace
