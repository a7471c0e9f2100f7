// Metrics objects as metrics-server lists them, joined into pod and node rows through a row set, the
// way the watches feed it: the objects converted by the list's value, the metrics by the metrics
// stream's value.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity.h"
#include "background/row_set/entity_rows.h"
#include "fixture.h"

namespace {

using entity::Entity;
using entity::EntityType;
using row_set::HandleEvent;
using row_set::RowChange;
using namespace rows_core;

// A refused object fails the test (the value() of the refusal throws).
Entity convert(const EntityType& value, const kube::Object& object) {
  auto converted = value.convert(object.value());
  EXPECT_TRUE(converted.has_value()) << object.to_json();
  return std::move(converted).value();
}

// The items of a metrics list, each converted as the metrics stream converts it.
std::vector<Entity> metrics_items(const std::string& path, const EntityType& stream) {
  std::vector<Entity> items;
  const auto list = fixture(path);
  for (const auto item : list["items"].items()) items.push_back(convert(stream, kube::Object::copy_of(item)));
  return items;
}

// Every change the row set reports, in order.
struct Recorder {
  std::shared_ptr<std::vector<RowChange>> changes = std::make_shared<std::vector<RowChange>>();

  row_set::Handler handler() const {
    auto list = changes;
    return {std::make_shared<const std::function<void(const HandleEvent&, const RowChange&)>>(
                [list](const HandleEvent&, const RowChange& change) { list->push_back(change); }),
            boost::uuids::uuid{}};
  }
};

struct Usage {
  std::string cpu;
  std::string memory;
};

// The cpu and memory cells of the row of a namespace and name; none when no row has them.
std::optional<Usage> usage_of(const row_set::RowSet& rows, const std::optional<std::string>& namespace_,
                              const std::string& name) {
  const auto locked = rows.lock_rows();
  const auto cpu = locked->pos("cpu");
  const auto memory = locked->pos("memory");
  for (const auto& row : locked->get_rows()) {
    if (row.meta.name != name || row.meta.namespace_ != namespace_) continue;
    if (!cpu || !memory || row.cells.size() <= std::max(*cpu, *memory)) return std::nullopt;
    return Usage{row.cells[*cpu].val(), row.cells[*memory].val()};
  }
  return std::nullopt;
}

constexpr auto POD = "web-7c9d8f6b5-x2lqp";

// Two pods of one name in two namespaces: each row shows the usage of its own namespace, whichever
// arrives first, the pods or their metrics.
TEST(MetricsJoin, PodMetricsJoinByNamespaceAndName) {
  const EntityType list = EntityType::PodListWithMetrics{};
  const EntityType stream = EntityType::PodListMetric{};
  const std::vector<Entity> pods = {convert(list, fixture("pods/running.json")),
                                    convert(list, fixture("pods/running_sidecar_staging.json"))};
  const auto metrics = metrics_items("metrics/pods.json", stream);
  ASSERT_EQ(metrics.size(), 2u);

  for (const bool metrics_first : {false, true}) {
    SCOPED_TRACE(metrics_first ? "metrics first" : "pods first");
    row_set::RowSet rows(list);
    Recorder recorder;
    rows.add_handler(recorder.handler());
    const auto list_pods = [&] {
      for (const auto& pod : pods) rows.handle(HandleEvent::InitApply{pod});
      rows.handle(HandleEvent::InitDone{list});
    };
    const auto list_metrics = [&] {
      for (const auto& item : metrics) rows.handle(HandleEvent::InitApply{item});
      rows.handle(HandleEvent::InitDone{stream});
    };
    if (metrics_first) {
      list_metrics();
      list_pods();
    } else {
      list_pods();
      list_metrics();
    }
    ASSERT_EQ(rows.lock_rows()->size(), 2u);
    const auto shop = usage_of(rows, "shop", POD);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->cpu, "2.095");
    EXPECT_EQ(shop->memory, "26MB");
    // Both containers of the staging pod count.
    const auto staging = usage_of(rows, "staging", POD);
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->cpu, "3.633");
    EXPECT_EQ(staging->memory, "49MB");
    // The listings redraw nothing until each is done; then the table reloads.
    EXPECT_EQ(recorder.changes->size(), 6u);
    EXPECT_EQ(std::count(recorder.changes->begin(), recorder.changes->end(), RowChange{RowChange::Reload{}}), 2);
  }
}

// The next round of the metrics stream updates the rows in place; a pod that had no metrics and is
// applied again unchanged stays unchanged.
TEST(MetricsJoin, NewPodMetricsUpdateTheirRow) {
  const EntityType list = EntityType::PodListWithMetrics{};
  const EntityType stream = EntityType::PodListMetric{};
  row_set::RowSet rows(list);
  const auto pod = convert(list, fixture("pods/running.json"));
  rows.handle(HandleEvent::Apply{pod});
  EXPECT_EQ(rows.lock_rows()->push(pod), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(usage_of(rows, "shop", POD)->cpu, "-");

  const auto listed = fixture("metrics/pods.json");
  auto later = (*listed["items"].items().begin()).to_json();
  const auto from = later.find("2094553n");
  ASSERT_NE(from, std::string::npos);
  later.replace(from, 8, "1500m");
  EXPECT_EQ(rows.lock_rows()->push(convert(stream, parse(later))), (RowChange{RowChange::Updated{0, 0}}));
  EXPECT_EQ(usage_of(rows, "shop", POD)->cpu, "1500.000");
  // A metrics object of a pod that has no row is kept for it.
  EXPECT_EQ(rows.lock_rows()->push(metrics_items("metrics/pods.json", stream)[1]), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.lock_rows()->size(), 1u);
}

// Node metrics carry no namespace, like node rows; they join the rows listed before them and the
// rows listed after them, and a node without metrics shows "-".
TEST(MetricsJoin, NodeMetricsJoinByName) {
  const EntityType list = EntityType::NodeListWithMetrics{};
  const EntityType stream = EntityType::NodeListMetric{};
  const auto metrics = metrics_items("metrics/nodes.json", stream);
  ASSERT_EQ(metrics.size(), 2u);

  row_set::RowSet rows(list);
  rows.handle(HandleEvent::InitApply{convert(list, fixture("nodes/ready.json"))});
  rows.handle(HandleEvent::InitApply{convert(list, fixture("nodes/cordoned.json"))});
  rows.handle(HandleEvent::InitDone{list});
  for (const auto& item : metrics) rows.handle(HandleEvent::InitApply{item});
  rows.handle(HandleEvent::InitDone{stream});
  // worker-2 is listed after its metrics.
  EXPECT_EQ(rows.lock_rows()->push(convert(list, fixture("nodes/not_ready.json"))),
            RowChange{RowChange::Inserted{1}});

  struct Case {
    const char* node;
    const char* cpu;
    const char* memory;
  };
  const Case cases[] = {
      {"worker-1", "169.598", "1.55GB"},
      {"worker-2", "48.271", "0.77GB"},
      {"worker-3", "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    const auto usage = usage_of(rows, std::nullopt, c.node);
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->cpu, c.cpu);
    EXPECT_EQ(usage->memory, c.memory);
  }
}

}  // namespace
