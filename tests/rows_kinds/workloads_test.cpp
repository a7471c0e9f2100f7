// Deployments, replica sets, daemon sets and stateful sets as table rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/label_selector.h"
#include "support.h"

namespace {

using entity::EntityType;
using entity::LabelSelector;
using row_set::State;
using namespace rows_kinds;

// The "db" stateful set keeps the fractional seconds of its time (".500"), and "cache" shows a
// ready count above its desired count as it stands ("1/0"), so neither value is rounded or
// clamped.
TEST(WorkloadRows, TablesShowStatusCountsAndConditions) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"deployments",
       EntityType::DeploymentList{},
       {{"web", {"web", "shop", "2/3", "3", "Available Progressing", "2024-05-01T12:00:00+00:00"}},
        {"stuck", {"stuck", "shop", "0/2", "2", "Available Progressing Unknown", "2024-05-02T08:30:00+00:00"}},
        {"fresh", {"fresh", "shop", "0/0", "0", "", "1970-01-01T00:00:00+00:00"}}}},
      {"replica_sets",
       EntityType::ReplicaSetList{},
       {{"web-7d4f", {"web-7d4f", "shop", "3", "0", "1", "2024-05-01T12:00:01+00:00"}}}},
      {"daemon_sets",
       EntityType::DaemonSetList{},
       {{"fluentd", {"fluentd", "kube-system", "4/5", "2024-04-30T00:00:00+00:00"}}}},
      {"stateful_sets",
       EntityType::StatefulSetList{},
       {{"db", {"db", "shop", "1/3", "3", "2024-05-03T10:00:00.500+00:00"}},
        {"cache", {"cache", "shop", "1/0", "0", "2024-05-03T10:00:00+00:00"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    expect_table(rows("workloads.json", c.key, c.view), c.view, c.rows);
  }
}

TEST(WorkloadRows, FalseDeploymentConditionsAreNotShownAsHealthy) {
  const auto deployments = rows("workloads.json", "deployments", EntityType::DeploymentList{});
  // Column 4 of the deployment table is a Status cell holding one State per condition; its text
  // joins the states' texts with spaces, as "Available Progressing Unknown" in the table test
  // shows.
  const auto states = [&](std::string_view name) {
    return std::get<row_set::CellView::Status>(row_named(deployments, name).cells[4].value).states;
  };
  // "stuck" has both conditions failed plus a third entry that is State::unknown() itself, not a
  // typed condition.
  EXPECT_EQ(states("web"), (std::vector<State>{State::running("Available"), State::pending("Progressing")}));
  EXPECT_EQ(states("stuck"), (std::vector<State>{State::failed("Available"), State::failed("Progressing"),
                                                 State::unknown()}));

  // A condition of unknown status keeps its type, in the unknown colour.
  const auto object = kube::Object::parse(
      R"({"metadata":{"name":"d","namespace":"shop"},"status":{"conditions":[{"type":"Progressing","status":"Unknown"}]}})");
  ASSERT_TRUE(object.has_value());
  // The inline object has no apiVersion or kind: the list view converts it by its fields alone.
  const auto row = row_set::RowData::from(converted(EntityType::DeploymentList{}, object->value()));
  const auto unknown = std::get<row_set::CellView::Status>(row.cells[4].value).states;
  // Exactly one state is expected, with the Unknown kind but the condition's type as its text,
  // unlike the bare State::unknown() of "stuck".
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].kind(), State::Kind::Unknown);
  EXPECT_EQ(unknown[0].text(), "Progressing");
}

// The target is checked three ways, from the row's meta, from the title link in column 0 and from
// EntityType::from on the raw entity, and all three must carry the selector unchanged.
TEST(WorkloadRows, TargetsCarryTheSelectorAsReceived) {
  struct Case {
    const char* key;
    EntityType view;
    const char* name;
    EntityType target;
  };
  // A selector with only matchLabels: its expression list stays nullopt, not an empty vector, so
  // the comparison would fail if the conversion filled in an empty list.
  const auto labels = [](std::map<std::string, std::string> map) { return LabelSelector{std::move(map), std::nullopt}; };
  const Case cases[] = {
      {"deployments", EntityType::DeploymentList{}, "web",
       EntityType::Deployment{"6f1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a01", "web", "shop", labels({{"app", "web"}})}},
      {"deployments", EntityType::DeploymentList{}, "fresh",
       EntityType::Deployment{"6f1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a03", "fresh", "shop",
                              LabelSelector{std::nullopt, std::vector<entity::LabelSelectorRequirement>{
                                                              {"app", "In", std::vector<std::string>{"fresh"}}}}}},
      {"daemon_sets", EntityType::DaemonSetList{}, "fluentd",
       EntityType::DaemonSet{"6f1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a21", "fluentd", "kube-system",
                             labels({{"name", "fluentd"}})}},
      // Not narrowed to the current revision: the set's page lists the pods of every revision.
      {"stateful_sets", EntityType::StatefulSetList{}, "db",
       EntityType::StatefulSet{"6f1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a31", "db", "shop", labels({{"app", "db"}})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = rows("workloads.json", c.key, c.view);
    const auto& row = row_named(table, c.name);
    EXPECT_EQ(row.meta.entity_type, c.target);
    EXPECT_EQ(std::get<row_set::CellView::TitleLink>(row.cells[0].value).target, c.target);
    EXPECT_EQ(EntityType::from(row.raw), c.target);
  }
}

// The desired count (`spec.replicas`), beside the status counts the columns show: the scale
// sheet starts from it.
TEST(WorkloadRows, ScalableRecordsKeepTheAskedCount) {
  struct Case {
    const char* key;
    EntityType view;
    const char* name;
    std::optional<std::int32_t> asked;
  };
  // "web" asks for 5 while its columns count three pods, so asked is read from spec.replicas and
  // not from the status; "fresh" expects nullopt even though its table row shows 0.
  const Case cases[] = {
      {"deployments", EntityType::DeploymentList{}, "web", 5},  // three pods so far
      {"deployments", EntityType::DeploymentList{}, "fresh", std::nullopt},
      {"replica_sets", EntityType::ReplicaSetList{}, "web-7d4f", 3},
      {"stateful_sets", EntityType::StatefulSetList{}, "cache", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = rows("workloads.json", c.key, c.view);
    const auto& raw = row_named(table, c.name).raw;
    std::optional<std::int32_t> asked;
    // Only the get_if of the view's own kind matches; a kind without a case here leaves asked
    // nullopt.
    if (const auto* row = raw.get_if<entity::Entity::DeploymentList>()) asked = row->row_record().asked;
    if (const auto* row = raw.get_if<entity::Entity::ReplicaSetList>()) asked = row->row_record().asked;
    if (const auto* row = raw.get_if<entity::Entity::StatefulSetList>()) asked = row->row_record().asked;
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(WorkloadRows, RecordsCompareEveryField) {
  const auto document = fixture("workloads.json");
  // The first deployment in the file; it needs at least two conditions for the swap below.
  const auto web = document["deployments"].items().begin();
  const auto first = converted(EntityType::DeploymentList{}, *web);
  const auto again = converted(EntityType::DeploymentList{}, *web);
  // Two conversions of the same object must compare equal, or every unchanged update would count
  // as a change.
  EXPECT_TRUE(row_set::RowTraits<entity::Entity>::equal(first, again));

  auto reordered = *first.get_if<entity::Entity::DeploymentList>();
  // Swapping two conditions changes no value but their order, and equal must see that order as a
  // difference.
  std::swap(reordered.record.conditions[0], reordered.record.conditions[1]);
  EXPECT_FALSE(row_set::RowTraits<entity::Entity>::equal(first, entity::Entity(reordered)));
}

}  // namespace
