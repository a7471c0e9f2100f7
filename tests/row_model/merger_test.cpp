#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_entity.h"

using row_set::Listing;
using row_set::RowChange;
using Names = std::vector<std::string>;
using Kind = TestEntity::Kind;

namespace {

TestMerger merger() { return TestMerger(entity::EntityType::PodListWithMetrics{}, test_columns()); }

TestEntity pod(std::string uid, std::string name, std::string ns) {
  return TestEntity{Kind::Pod, std::move(uid), std::move(name), std::move(ns), "", std::nullopt};
}

TestEntity pod_metrics(std::string name, std::string ns, std::string usage) {
  return TestEntity{Kind::PodMetrics, "m-" + ns + "-" + name, std::move(name), std::move(ns), "",
                    std::move(usage)};
}

std::string cpu_of(const TestMerger& rows, const std::string& uid) {
  for (const auto& row : rows.get_rows()) {
    if (row.meta.id == uid) return row.cells[2].val();
  }
  return "no row";
}

}  // namespace

TEST(MetricsJoin, MetricsMeetTheirPodByNamespaceAndName) {
  auto rows = merger();
  // Metrics that come first are kept for the pod that arrives later.
  EXPECT_EQ(rows.push(pod_metrics("web", "a", "250m")), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.push(pod("1", "web", "a")), RowChange{RowChange::Inserted{0}});
  EXPECT_EQ(cpu_of(rows, "1"), "250m");

  // A pod of the same name in another namespace does not take them, and its own metrics do not
  // replace those of the first.
  rows.push(pod("2", "web", "b"));
  EXPECT_EQ(cpu_of(rows, "2"), "-");
  EXPECT_EQ(rows.push(pod_metrics("web", "b", "10m")), (RowChange{RowChange::Updated{1, 1}}));
  EXPECT_EQ(cpu_of(rows, "2"), "10m");
  EXPECT_EQ(cpu_of(rows, "1"), "250m");
  EXPECT_EQ(rows.get_pod_metric("a", "web")->metrics, "250m");
  EXPECT_FALSE(rows.get_pod_metric("c", "web"));

  // A pod created again under the same name takes the stored metrics at once.
  rows.delete_(pod("1", "web", "a"));
  rows.push(pod("3", "web", "a"));
  EXPECT_EQ(cpu_of(rows, "3"), "250m");
}

TEST(MetricsJoin, NodeMetricsAndRowsThatTakeNone) {
  auto rows = merger();
  const TestEntity node{Kind::Node, "n1", "node-1", std::nullopt, "", std::nullopt};
  rows.push(node);
  EXPECT_EQ(rows.push(TestEntity{Kind::NodeMetrics, "x", "node-1", std::nullopt, "", "2.000"}),
            (RowChange{RowChange::Updated{0, 0}}));
  EXPECT_EQ(cpu_of(rows, "n1"), "2.000");
  EXPECT_EQ(rows.get_node_metric("node-1")->metrics, "2.000");
  EXPECT_FALSE(rows.get_pod_metric(std::nullopt, "node-1"));

  // Metrics whose row shows none only update the stored metrics.
  rows.push(object("o1", "plain", "", std::nullopt));
  EXPECT_EQ(rows.push(TestEntity{Kind::NodeMetrics, "x", "plain", std::nullopt, "", "1"}),
            RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.get_node_metric("plain")->metrics, "1");
}

TEST(Filter, NamesMatchAsCaseSensitiveSubstrings) {
  struct Case {
    std::string text;
    bool shown;
  };
  const Case cases[] = {{"Web", false}, {"web-00", false}, {"eb-", true}, {"web", true}, {"web-0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto rows = merger();
    rows.push(object("1", "web-0"));
    rows.filter(c.text);
    EXPECT_EQ(rows.size(), c.shown ? 1u : 0u);
  }
}

TEST(Filter, ChangesCarryPositionsAmongTheShownRows) {
  auto rows = merger();
  rows.push(object("1", "api-1"));
  rows.push(object("2", "api-3"));
  rows.push(object("3", "cache"));
  rows.filter("api");
  EXPECT_EQ(shown_names(rows), (Names{"api-1", "api-3"}));

  EXPECT_EQ(rows.push(object("4", "api-2")), RowChange{RowChange::Inserted{1}});
  EXPECT_EQ(rows.push(object("5", "db-1")), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.delete_(object("5", "db-1")), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.delete_(object("4", "api-2")), RowChange{RowChange::Deleted{1}});

  // Renames move rows out of and into the shown rows.
  EXPECT_EQ(rows.push(object("1", "zz")), RowChange{RowChange::Deleted{0}});
  EXPECT_EQ(rows.push(object("3", "api-0")), RowChange{RowChange::Inserted{0}});
  EXPECT_EQ(rows.push(object("3", "api-9")), (RowChange{RowChange::Updated{1, 0}}));
  EXPECT_EQ(shown_names(rows), (Names{"api-3", "api-9"}));

  // Reads count the shown rows only.
  EXPECT_EQ(rows.get(1, "name")->val(), "api-9");
  EXPECT_FALSE(rows.get(2, "name"));
  EXPECT_FALSE(rows.get_rows_by_index(2));
  EXPECT_EQ(rows.data().size(), 3u);

  // Sorting reorders the shown rows with the table.
  rows.sort_by("name", false);
  EXPECT_EQ(shown_names(rows), (Names{"api-9", "api-3"}));

  rows.filter("");
  EXPECT_FALSE(rows.filter_text());
  EXPECT_EQ(shown_names(rows), (Names{"zz", "api-9", "api-3"}));
}

TEST(Filter, RemovingANamespaceUpdatesTheShownRows) {
  auto rows = merger();
  rows.push(object("1", "api-a", "", "a"));
  rows.push(object("2", "api-b", "", "b"));
  rows.push(object("3", "api-c", "", std::nullopt));
  rows.filter("api");
  EXPECT_EQ(rows.remove_namespace("a"), 1u);
  EXPECT_EQ(shown_names(rows), (Names{"api-b", "api-c"}));
  EXPECT_FALSE(rows.get_rows_by_index(2));
}

TEST(Relist, RowsNotListedAgainGoWhenTheListingEnds) {
  const entity::EntityType pods = entity::EntityType::PodListWithMetrics{};
  auto rows = merger();
  rows.push(object("1", "a", "", "ns1"));
  rows.push(object("2", "b", "", "ns1"));
  rows.push(object("3", "c", "", "ns2"));
  rows.push(object("4", "d", "", "ns1"));
  rows.push(pod_metrics("b", "ns1", "1m"));
  rows.filter("b");

  // Ending a listing that never began removes nothing.
  EXPECT_EQ(rows.end_listing(Listing{pods, "ns1"}), 0u);

  rows.begin_listing(Listing{pods, "ns1"});
  rows.push(object("1", "a", "", "ns1"));
  rows.push(object("4", "d2", "", "ns1"));
  // A metrics record does not say that its object still exists.
  rows.push(pod_metrics("b", "ns1", "2m"));
  // The end of another source's listing, or of a metrics stream, leaves this one open.
  EXPECT_EQ(rows.end_listing(Listing{pods, "ns2"}), 0u);
  EXPECT_EQ(rows.end_listing(Listing{entity::EntityType::PodListMetric{}, "ns1"}), 0u);

  EXPECT_EQ(rows.end_listing(Listing{pods, "ns1"}), 1u);
  EXPECT_EQ(rows.size(), 0u);
  rows.filter("");
  EXPECT_EQ(shown_names(rows), (Names{"a", "c", "d2"}));

  // A listing of every namespace covers every row.
  rows.begin_listing(Listing{pods, std::nullopt});
  rows.push(object("3", "c", "", "ns2"));
  EXPECT_EQ(rows.end_listing(Listing{pods, std::nullopt}), 2u);
  EXPECT_EQ(shown_names(rows), (Names{"c"}));
}
