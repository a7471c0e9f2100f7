#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// A core/v1 event as recorders write it: the involved object's namespace only for a namespaced
// object; an event of the newer API carries eventTime instead of the legacy times.
std::string event_json(std::string_view namespace_, std::string_view name, std::string_view kind,
                       std::string_view object, std::optional<std::string_view> object_namespace,
                       bool newer_api = false) {
  const std::string involved_namespace =
      object_namespace ? fmt::format(R"(,"namespace":"{}")", *object_namespace) : std::string();
  const std::string times = newer_api ? R"("eventTime":"2026-01-01T10:00:00.000000Z","reportingComponent":"x")"
                                      : R"("firstTimestamp":"2026-01-01T10:00:00Z","count":1)";
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Event","metadata":{{"name":"{}","namespace":"{}"}},)"
      R"("involvedObject":{{"kind":"{}","name":"{}"{}}},"reason":"Seen","type":"Normal",{}}})",
      name, namespace_, kind, object, involved_namespace, times);
}

// Events of a cluster-scoped object are stored in a namespace of the recorder's choosing
// ("default" for legacy events, also kube-system for those of the newer API) and name no
// namespace for the object: the page of such an object reads them from every namespace.
TEST_F(BackgroundTest, EventsOfAnObjectAreTheOnesAboutItWhereverTheyAreStored) {
  const std::string uid = "6f1d3c2a-8e4b-4f7a-9c1d-2b3a4c5d6e7f";
  struct Case {
    const char* what;
    EntityType object;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"node", EntityType::Node{uid, "node-4"}, {"default/node-4.1", "kube-system/node-4.2"}},
      {"persistent volume", EntityType::PersistentVolume{uid, "pv-data"}, {"default/pv-data.1"}},
      {"cluster role", EntityType::ClusterRole{uid, "reader"}, {"kube-system/reader.1"}},
      {"pod", EntityType::Pod{uid, "web", "a"}, {"a/web.1"}},
  };
  // What each case must find, and the events about other objects it must leave out: the same
  // name in another kind, and a namespaced object of the same name in another namespace.
  for (const auto& json : {
           event_json("default", "node-4.1", "Node", "node-4", std::nullopt),
           event_json("kube-system", "node-4.2", "Node", "node-4", std::nullopt, true),
           event_json("default", "node-4.3", "Pod", "node-4", "default"),
           event_json("default", "pv-data.1", "PersistentVolume", "pv-data", std::nullopt),
           event_json("kube-system", "reader.1", "ClusterRole", "reader", std::nullopt, true),
           event_json("a", "reader.2", "Role", "reader", "a"),
           event_json("a", "web.1", "Pod", "web", "a"),
           event_json("b", "web.2", "Pod", "web", "b"),
       }) {
    server_->create(json);
  }
  auto& background = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto events = c.object.to_event_type();
    ASSERT_TRUE(events.has_value());
    const auto row_set = background.take_row_set(*events);
    MirrorView view(row_set);
    EXPECT_EQ(rows_when(row_set, c.expected), c.expected);
    background.drop_rowset_handler(*events, view.id());
  }
}

// A new event of a node reaches its open page at once, and a deleted one leaves it.
TEST_F(BackgroundTest, EventsOfANodeFollowTheCluster) {
  const EntityType events = EntityType::Event{"Node", "node-4", std::nullopt};
  auto& background = start();
  const auto row_set = background.take_row_set(events);
  MirrorView view(row_set);
  ASSERT_TRUE(pump_until([&] { return row_set.lock_rows()->listed() && server_->open_watches() == 1; }));

  server_->create(event_json("default", "node-4.1", "Node", "node-4", std::nullopt));
  const std::vector<std::string> created{"default/node-4.1"};
  ASSERT_EQ(rows_when(row_set, created), created);
  server_->remove("/api/v1/namespaces/default/events/node-4.1");
  EXPECT_EQ(rows_when(row_set, {}), std::vector<std::string>{});
  background.drop_rowset_handler(events, view.id());
}

}  // namespace
}  // namespace background_tests
