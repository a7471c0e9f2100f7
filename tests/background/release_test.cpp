#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// Releasing a backend whose worker waits for the main thread returns (no deadlock), and no
// callback of that backend runs afterwards.
TEST_F(BackgroundTest, ReleaseWhileTheWorkerWaitsInAHop) {
  server_->create(pod_json("default", "web", "Running"));
  LogCapture log;
  auto& background = start();
  MirrorView view(background.take_row_set(EntityType::PodList{}));
  for (int i = 0; i < 2000 && main_->queued() == 0; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_GT(main_->queued(), 0u) << "the worker waits in a hop";

  background_.reset();
  main_->pump();
  EXPECT_EQ(view.changes(), 0) << "a cancelled hop never runs";
  EXPECT_TRUE(notes_.empty());

  const auto messages = log.messages();
  const auto drop = std::find(messages.begin(), messages.end(), "Background::drop");
  const auto abort = std::find(messages.begin(), messages.end(), "abort async handler Pods");
  ASSERT_NE(drop, messages.end());
  ASSERT_NE(abort, messages.end());
  EXPECT_LT(drop, abort);

  // The row set outlives its backend with its last rows and no further changes: by the time a
  // backend started now shows the next pod, the released one would have shown it too.
  auto live = watcher::Background::create(context_of(), quick_timings());
  ASSERT_TRUE(live.has_value());
  (*live)->run(std::make_shared<const watcher::TaskNotifier::element_type>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));
  MirrorView live_view((*live)->take_row_set(EntityType::PodList{}));
  server_->create(pod_json("default", "api", "Running"));
  EXPECT_TRUE(pump_until([&] { return live_view.rows().size() == 2; })) << ::testing::PrintToString(live_view.rows());
  EXPECT_EQ(view.changes(), 0);
}

}  // namespace
}  // namespace background_tests
