// An object the program cannot read is never shown as its older self: its row in a live table
// says that it could not be read and why, in its place and with its identity; read again, it is
// a normal row. The window is told once, not once per event or per object.

#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// A stateful set of "default"; `fields` go into its metadata after the name.
std::string stateful_set_json(std::string_view name, std::string_view replicas, std::string_view fields = {}) {
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"StatefulSet","metadata":{{"name":"{0}","namespace":"default"{2}}},)"
      R"("spec":{{"replicas":{1},"serviceName":"{0}","selector":{{"matchLabels":{{"app":"{0}"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"{0}"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}}}},)"
      R"("status":{{"replicas":3,"readyReplicas":2,"currentReplicas":3}}}})",
      name, replicas, fields);
}

std::string stateful_set_path(std::string_view name) {
  return fmt::format("/apis/apps/v1/namespaces/default/statefulsets/{}", name);
}

// Each cell as "<kind>:<sort text>".
std::vector<std::string> cells_of(const row_set::RowData& row) {
  std::vector<std::string> cells;
  for (const auto& cell : row.cells) cells.push_back(cell.id() + ":" + cell.val());
  return cells;
}

std::optional<row_set::RowData> row_named(const watcher::RowSet& rows, std::string_view name) {
  for (auto& row : rows.lock_rows()->get_rows()) {
    if (row.meta.name == name) return std::move(row);
  }
  return std::nullopt;
}

// The row the table must show for the server's object as it is now, when it reads.
std::vector<std::string> readable_row(const test_api::ApiServer& server, std::string_view name) {
  const auto object = kube::Object::parse(server.get(stateful_set_path(name)).value_or(""));
  if (!object) return {};
  const auto converted = EntityType(EntityType::StatefulSetList{}).convert(object->value());
  return converted ? cells_of(row_set::RowData::from(*converted)) : std::vector<std::string>{};
}

std::string uid_of(const test_api::ApiServer& server, std::string_view name) {
  const auto object = kube::Object::parse(server.get(stateful_set_path(name)).value_or(""));
  return object ? std::string(object->uid()) : std::string();
}

// The row of an object that cannot be read: its name as a link with the reason in its warning,
// its namespace, then that it could not be read and why; nothing else of the object.
std::vector<std::string> unreadable_row(std::string_view name, std::string_view reason) {
  return {fmt::format("warn_link:{}", name), "title_link:default", fmt::format("state:could not be read: {}", reason),
          ":", ":"};
}

TEST_F(BackgroundTest, AnUnreadableObjectsRowSaysWhyUntilItReadsAgain) {
  for (const auto* name : {"db", "web"}) server_->create(stateful_set_json(name, "3"));
  auto& background = start();
  const auto rows = background.take_row_set(EntityType::StatefulSetList{});
  MirrorView view(rows);
  const auto reads = [&](const char* name) { return cells_of(row_named(rows, name).value()) == readable_row(*server_, name); };
  ASSERT_TRUE(pump_until([&] { return view.rows().size() == 2 && server_->open_watches() == 1; }));
  ASSERT_TRUE(reads("web") && reads("db"));

  struct Case {
    const char* what;
    std::string replicas;
    std::string fields;
    std::string reason;
  };
  const Case cases[] = {
      {"the desired count became a text", R"("three")", "", "spec.replicas: expected integer"},
      {"a label became a boolean", "3", R"(,"labels":{"app":true})", "metadata.labels.app: expected string"},
  };
  std::uint64_t last_streak = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto first_note = notes_.size();
    const auto shows = [&](const char* name, const std::vector<std::string>& cells) {
      const auto row = row_named(rows, name);
      return row && cells_of(*row) == cells;
    };
    // Several events of the unreadable object: each the object as received, the row unchanged.
    for (int event = 0; event < 3; ++event) {
      server_->upsert(stateful_set_json("web", c.replicas, fmt::format(R"(,"annotations":{{"n":"{}"}}{})", event, c.fields)));
      ASSERT_TRUE(pump_until([&] {
        const auto row = row_named(rows, "web");
        const auto* unreadable = row ? row->raw.get_if<entity::Entity::Unreadable>() : nullptr;
        return unreadable != nullptr &&
               unreadable->object.metadata()["annotations"]["n"].string() == std::to_string(event);
      }));
    }
    ASSERT_TRUE(pump_until([&] { return shows("web", unreadable_row("web", c.reason)); }))
        << ::testing::PrintToString(cells_of(*row_named(rows, "web")));
    const auto web = *row_named(rows, "web");
    EXPECT_EQ(web.meta.id, uid_of(*server_, "web"));
    EXPECT_EQ(web.meta.namespace_, "default");
    // The name opens the object's page.
    EXPECT_EQ(web.meta.entity_type->extract_id()->name, "web");
    const auto* name_cell = std::get_if<row_set::CellView::WarnLink>(&web.cells.at(0).value);
    ASSERT_NE(name_cell, nullptr);
    EXPECT_EQ(*name_cell->warnings, (std::vector<row_set::CellView::Warning>{{"could not be read", c.reason}}));
    // In its place: the other object's row did not move.
    EXPECT_EQ(view.rows(), view.current());
    EXPECT_EQ(view.rows().size(), 2u);

    // A second object of the same watch: the window's one note only changes its text.
    server_->upsert(stateful_set_json("db", c.replicas, c.fields));
    ASSERT_TRUE(pump_until([&] { return shows("db", unreadable_row("db", c.reason)); }));
    ASSERT_TRUE(pump_until([&] { return notes_.size() > first_note; }));
    EXPECT_EQ(notes_[first_note],
              fmt::format(R"(error convert: StatefulSet web in namespace "default" could not be read ({}))", c.reason));
    EXPECT_LE(notes_.size() - first_note, 2u) << ::testing::PrintToString(notes_);
    for (auto i = first_note; i < notes_.size(); ++i) {
      EXPECT_NE(streaks_[i], 0u);
      EXPECT_EQ(streaks_[i], streaks_[first_note]);
    }
    EXPECT_NE(streaks_[first_note], last_streak) << "every object read in between: a new note";
    last_streak = streaks_[first_note];

    for (const auto* name : {"web", "db"}) server_->upsert(stateful_set_json(name, "3"));
    ASSERT_TRUE(pump_until([&] { return reads("web") && reads("db"); }));
    EXPECT_EQ(row_named(rows, "web")->meta.id, uid_of(*server_, "web"));
  }
}

// A deleted object that could not be read leaves the table.
TEST_F(BackgroundTest, AnUnreadableObjectIsDeleted) {
  server_->create(stateful_set_json("web", "3"));
  auto& background = start();
  const auto rows = background.take_row_set(EntityType::StatefulSetList{});
  MirrorView view(rows);
  ASSERT_TRUE(pump_until([&] { return view.rows().size() == 1 && server_->open_watches() == 1; }));
  server_->upsert(stateful_set_json("web", R"("three")"));
  ASSERT_TRUE(pump_until([&] { return row_named(rows, "web")->raw.is<entity::Entity::Unreadable>(); }));
  server_->remove(stateful_set_path("web"));
  EXPECT_TRUE(pump_until([&] { return view.rows().empty() && view.current().empty(); }));
}

// An object whose selector does not read stands in its table with a target whose selector selects
// nothing: its page's pod table is empty, never every pod of the namespace.
TEST_F(BackgroundTest, AnUnreadableSelectorSelectsNoPods) {
  struct Case {
    const char* api_version;
    const char* kind;
    const char* plural;
    EntityType view;
    const char* readable;    // spec.selector selecting the pods
    const char* unreadable;  // the same selector, one part of which does not read
  };
  const Case cases[] = {
      {"apps/v1", "Deployment", "deployments", EntityType::DeploymentList{}, R"({"matchLabels":{"app":"web"}})",
       R"({"matchLabels":{"app":5}})"},
      {"apps/v1", "ReplicaSet", "replicasets", EntityType::ReplicaSetList{}, R"({"matchLabels":{"app":"web"}})",
       R"({"matchLabels":{"app":"web","tier":5}})"},
      {"apps/v1", "DaemonSet", "daemonsets", EntityType::DaemonSetList{}, R"({"matchLabels":{"app":"web"}})",
       R"({"matchLabels":"app=web"})"},
      {"apps/v1", "StatefulSet", "statefulsets", EntityType::StatefulSetList{},
       R"({"matchExpressions":[{"key":"app","operator":"NotIn","values":["db"]}]})",
       R"({"matchExpressions":[{"key":"app","operator":"NotIn","values":["db",5]}]})"},
      {"batch/v1", "Job", "jobs", EntityType::JobList{}, R"({"matchLabels":{"app":"web"}})",
       R"({"matchLabels":{"app":"web"},"matchExpressions":{"key":"app","operator":"Exists"}})"},
      {"v1", "Service", "services", EntityType::ServiceList{}, R"({"app":"web"})", R"({"app":"web","tier":5})"},
  };
  auto& background = start();
  int object = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string namespace_ = "default";
    const std::string name = fmt::format("web-{}", c.plural);
    const std::string uid = fmt::format("6f1c2f3a-4b5d-4e6f-8a7b-{:012}", ++object);
    const auto object_json = [&](const char* selector) {
      return fmt::format(
          R"({{"apiVersion":"{}","kind":"{}","metadata":{{"name":"{}","namespace":"{}","uid":"{}"}},)"
          R"("spec":{{"selector":{},"template":{{"metadata":{{"labels":{{"app":"web"}}}},)"
          R"("spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}}}}}})",
          c.api_version, c.kind, name, namespace_, uid, selector);
    };
    server_->upsert(object_json(c.readable));
    // The object's pod, and another of the namespace that only an empty selector would select.
    server_->upsert(fmt::format(
        R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{0}-pod","namespace":"{4}","labels":{{"app":"web"}},)"
        R"("ownerReferences":[{{"apiVersion":"{1}","kind":"{2}","name":"{0}","uid":"{3}"}}]}},)"
        R"("spec":{{"containers":[{{"name":"app","image":"nginx"}}]}},"status":{{"phase":"Running"}}}})",
        name, c.api_version, c.kind, uid, namespace_));
    server_->upsert(pod_json(namespace_, "stray", "Running"));

    const auto rows = background.take_row_set(c.view);
    MirrorView view(rows);
    // The pods the object's page lists once they are `expected`, as it builds its table from the
    // row's target: a Deployment or a Service lists what its selector selects, another owner the
    // selected pods that name it. A table of the same target is taken again: listed already, it
    // shows this case's pods once the watch brought them.
    const auto pods_listed = [&](bool unreadable,
                                 const std::vector<std::string>& expected) -> std::optional<std::vector<std::string>> {
      std::optional<EntityType> target;
      if (!pump_until([&] {
            const auto row = row_named(rows, name);
            if (!row || row->raw.is<entity::Entity::Unreadable>() != unreadable) return false;
            target = *row->meta.entity_type;
            return true;
          })) {
        return std::nullopt;
      }
      const auto selector = std::visit(
          [](const auto& value) -> entity::PodSelector {
            if constexpr (requires { value.selector; }) return value.selector;
            return entity::LabelSelector{};
          },
          target->variant());
      const auto kind = std::string_view(c.kind);
      const EntityType pods = kind == "Deployment" || kind == "Service"
                                  ? EntityType(EntityType::PodListWithMetricsByLabels{namespace_, selector})
                                  : EntityType(EntityType::PodListWithMetricsOwnerReference{uid, namespace_, selector});
      const auto pod_rows = background.take_row_set(pods);
      MirrorView pod_view(pod_rows);
      return rows_when(pod_rows, expected);
    };
    const std::vector<std::string> selected{namespace_ + "/" + name + "-pod"};
    EXPECT_EQ(pods_listed(false, selected), selected);
    server_->upsert(object_json(c.unreadable));
    EXPECT_EQ(pods_listed(true, {}), std::vector<std::string>{});
    // The next case starts from a namespace without them.
    EXPECT_TRUE(server_->remove(pods_path(namespace_, name + "-pod")));
    EXPECT_TRUE(server_->remove(pods_path(namespace_, "stray")));
    EXPECT_TRUE(server_->remove(fmt::format("/{}/{}/namespaces/default/{}/{}",
                                            c.api_version == std::string_view("v1") ? "api" : "apis", c.api_version,
                                            c.plural, name)));
  }
}

}  // namespace
}  // namespace background_tests
