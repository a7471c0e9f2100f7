/*
 * Checks how one backend keeps its row sets and watches per kind. Views taking the same kind share
 * one row set, and the watches stay open until the last view drops its handler. The namespaces
 * chosen per kind decide which namespace watches exist: a deselected namespace's rows leave during
 * set_default_namespaces itself, and repeating the same choice changes nothing.
 * server_->open_watches() counts the watches at each step.
 */
#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// Rows have the form "namespace/name status". The slash in the prefix keeps "c" from matching a
// namespace that only starts with c.
bool has_namespace(const std::vector<std::string>& rows, std::string_view namespace_) {
  const auto prefix = std::string(namespace_) + "/";
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(prefix); });
}

TEST_F(BackgroundTest, ViewsShareOneRowSetAndTheLastOneStopsItsWatches) {
  for (const auto* namespace_ : {"a", "b"}) server_->create(pod_json(namespace_, "web", "Running"));
  auto& background = start();
  background.set_default_namespaces(EntityType::PodList{}, {"a", "b"});
  MirrorView first(background.take_row_set(EntityType::PodList{}));
  MirrorView second(background.take_row_set(EntityType::PodList{}));
  // Two watches, one each for namespaces a and b.
  ASSERT_TRUE(pump_until([&] { return second.current().size() == 2 && server_->open_watches() == 2; }));
  EXPECT_EQ(first.current(), second.current()) << "one row set for both views";

  background.drop_rowset_handler(EntityType::PodList{}, first.id());
  // The predicate is never true, so this pumps the full 300ms and gives the drop time to close
  // watches if it wrongly would.
  pump_until([] { return false; }, 300ms);
  EXPECT_EQ(server_->open_watches(), 2) << "the second view still needs the watches";
  background.drop_rowset_handler(EntityType::PodList{}, second.id());
  // With the last handler gone, every watch of the kind closes.
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 0; }));

  // Opening the kind again makes a new row set that lists again.
  server_->create(pod_json("a", "api", "Running"));
  MirrorView again(background.take_row_set(EntityType::PodList{}));
  ASSERT_TRUE(pump_until([&] { return again.current().size() == 3; }));
  // first still reads the old row set, which no longer receives changes.
  EXPECT_EQ(first.current().size(), 2u) << "the old row set keeps its last rows";
}

TEST_F(BackgroundTest, AKindsChosenNamespacesAreTheOnesItsRowsWatch) {
  auto& background = start();
  using Names = std::vector<std::string>;
  // With nothing chosen yet, a kind watches "default".
  EXPECT_EQ(background.chosen_namespaces(EntityType::PodList{}), Names{"default"}) << "no rows yet: the default";
  MirrorView pods(background.take_row_set(EntityType::PodList{}));
  background.set_default_namespaces(EntityType::PodList{}, {"a", "b"});
  MirrorView deployments(background.take_row_set(EntityType::DeploymentList{}));
  EXPECT_EQ(background.chosen_namespaces(EntityType::DeploymentList{}), (Names{"a", "b"})) << "the last choice";
  background.set_default_namespaces(EntityType::DeploymentList{}, {"c"});

  EXPECT_EQ(background.chosen_namespaces(EntityType::PodList{}), (Names{"a", "b"})) << "another kind's choice";
  EXPECT_EQ(background.chosen_namespaces(EntityType::DeploymentList{}), Names{"c"});
  // ServiceList has no rows, so it reports the most recent choice made for any kind.
  EXPECT_EQ(background.chosen_namespaces(EntityType::ServiceList{}), Names{"c"}) << "no rows: the last choice";
  background.drop_rowset_handler(EntityType::PodList{}, pods.id());
  // Once its only handler is dropped, PodList has no rows and falls back to the last choice, c.
  EXPECT_EQ(background.chosen_namespaces(EntityType::PodList{}), Names{"c"}) << "the rows are gone";
  background.drop_rowset_handler(EntityType::DeploymentList{}, deployments.id());
}

TEST_F(BackgroundTest, DeselectedNamespaceLeavesAtOnceAndNeverComesBack) {
  for (const auto* namespace_ : {"a", "b", "c"}) {
    for (int i = 0; i < 2; ++i) server_->create(pod_json(namespace_, fmt::format("pod-{}", i), "Running"));
  }
  auto& background = start();
  background.set_default_namespaces(EntityType::PodList{}, {"a", "c"});
  MirrorView view(background.take_row_set(EntityType::PodList{}));
  // Two pods in each of a and c: 4 rows.
  ASSERT_TRUE(pump_until([&] { return view.current().size() == 4; }));

  // The worker waits in a hop for a new pod of c while c is deselected: its later events
  // are already in flight when the namespace goes.
  LogCapture log;
  server_->create(pod_json("c", "late-1", "Running"));
  // Waits, without pumping, up to 2000 × 5ms for the worker to queue a hop for late-1. The worker
  // then blocks until the main thread runs it.
  for (int i = 0; i < 2000 && main_->queued() == 0; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_GT(main_->queued(), 0u);
  server_->create(pod_json("c", "late-2", "Running"));
  // Deselects c while that hop is pending and late-2 is already created.
  background.set_default_namespaces(EntityType::PodList{}, {"a", "b"});
  // Read before any pump, so c's rows must already be gone when set_default_namespaces returns.
  EXPECT_FALSE(has_namespace(view.current(), "c")) << "the rows of c leave before anything else happens";

  ASSERT_TRUE(pump_until([&] { return has_namespace(view.current(), "b"); }));
  server_->create(pod_json("c", "late-3", "Running"));
  // Gives any late event of c 500ms to wrongly come back.
  pump_until([] { return false; }, 500ms);
  const auto rows = view.current();
  EXPECT_FALSE(has_namespace(rows, "c")) << ::testing::PrintToString(rows);
  // a's two pods plus b's two.
  EXPECT_EQ(rows.size(), 4u);
  const auto messages = log.messages();
  const std::vector<std::string> expected{"setting default namespaces a,b", "delete watcher Pods ns: c",
                                          "add watcher Pods ns: b"};
  ASSERT_GE(messages.size(), 3u);
  // The c watcher is deleted before the b watcher is added.
  EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 3), expected);
  EXPECT_TRUE(pump_until([&] { return server_->open_watches() == 2; }));

  // The same namespaces again: nothing changes, nothing is sent.
  const int changes = view.changes();
  background.set_default_namespaces(EntityType::PodList{}, {"a", "b"});
  pump_until([] { return false; }, 200ms);
  // The change count is unchanged, so repeating a,b sent no change to the view.
  EXPECT_EQ(view.changes(), changes);

  // A cluster-scoped kind is watched once, whatever the chosen namespaces.
  server_->create(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-1"}})");
  auto nodes = background.take_row_set(EntityType::NodeList{});
  // The a and b pod watches plus one node watch: 3.
  EXPECT_TRUE(pump_until([&] { return nodes.lock_rows()->size() == 1 && server_->open_watches() == 3; }));
  pump_until([] { return false; }, 300ms);
  // Still 3 after 300ms, so no node watch was added per chosen namespace.
  EXPECT_EQ(server_->open_watches(), 3);
}

}  // namespace
}  // namespace background_tests
