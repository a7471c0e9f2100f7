#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;
using Fault = test_api::ApiServer::WatchFault;

// A watch that keeps failing reports one streak of failures, even when it lists successfully
// between failures: a note when the streak starts and when its cause changes (the shell shows
// the newest in place of the older), never one per retry; the streak ends only after a quiet
// stretch.
TEST_F(BackgroundTest, OneNotificationPerFailureStreak) {
  server_->create(pod_json("default", "web", "Running"));
  auto timings = quick_timings();
  timings.quiet_stretch = 1500ms;
  auto& background = start(timings);
  MirrorView view(background.take_row_set(EntityType::PodList{}));
  ASSERT_TRUE(pump_until([&] { return view.current().size() == 1 && server_->open_watches() == 1; }));

  const auto requests = [&] { return server_->requests().size(); };
  const auto one_streak_since = [&](std::size_t first) {
    for (std::size_t i = first; i < streaks_.size(); ++i) {
      if (streaks_[i] == 0 || streaks_[i] != streaks_[first]) return false;
    }
    return true;
  };
  for (int streak = 1; streak <= 2; ++streak) {
    SCOPED_TRACE(streak);
    const auto first = notes_.size();
    // Every watch fails at once; every listing in between succeeds.
    server_->set_watch_fault(Fault::ErrorEvent, 500);
    server_->close_watches();
    const auto before = requests();
    ASSERT_TRUE(pump_until([&] { return requests() > before + 12; }));
    ASSERT_GT(notes_.size(), first);
    EXPECT_NE(notes_.back().find("InternalError (500)"), std::string::npos) << notes_.back();
    // Another cause: the newest note of the same streak names it.
    server_->set_watch_fault(Fault::Status, 503);
    const auto later = requests();
    ASSERT_TRUE(pump_until([&] { return requests() > later + 6; }));
    EXPECT_NE(notes_.back().find("error starting watch: ServiceUnavailable (503)"), std::string::npos)
        << notes_.back();
    EXPECT_TRUE(one_streak_since(first)) << ::testing::PrintToString(streaks_);
    // A note per cause (the watch ended at once, the 500, the 503), not one per retry.
    EXPECT_LE(notes_.size() - first, 3u) << ::testing::PrintToString(notes_);
    if (first > 0) {
      EXPECT_NE(streaks_[first], streaks_[first - 1]) << "after a quiet stretch, a new streak";
    }
    // Healthy: the new pod arrives and the watch stays open, so the streak's last failure came
    // before it opened; a quiet stretch from then on ends the streak.
    const auto settled = notes_.size();
    server_->set_watch_fault(Fault::None);
    server_->create(pod_json("default", fmt::format("new-{}", streak), "Running"));
    ASSERT_TRUE(pump_until([&] {
      return view.current().size() == static_cast<std::size_t>(1 + streak) && server_->open_watches() == 1;
    }));
    const auto healthy = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump_until([&] { return std::chrono::steady_clock::now() - healthy > timings.quiet_stretch; }));
    EXPECT_EQ(notes_.size(), settled);
  }
}

// A misbehaving server or proxy sends an object of another namespace on a namespaced watch:
// it never becomes a row, and the log says so once.
TEST_F(BackgroundTest, ObjectsOfAnotherNamespaceAreDropped) {
  LogCapture log;
  server_->create(pod_json("default", "web", "Running"));
  server_->set_watch_fault(Fault::Foreign);
  auto& background = start();
  MirrorView view(background.take_row_set(EntityType::PodList{}));
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 1; }));
  server_->close_watches();  // a second watch, a second ghost
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 1; }));
  server_->create(pod_json("default", "after", "Running"));
  ASSERT_TRUE(pump_until([&] { return view.current().size() == 2; }));
  EXPECT_EQ(sorted(view.current()), server_rows(*server_, {"default"}));
  EXPECT_EQ(log.count(R"(dropped objects of namespace "elsewhere" from the watch of Pods in namespace "default")"), 1u);
}

// Failures say which kind, which namespace and which step failed, in the log and the note.
TEST_F(BackgroundTest, WatchErrorsNameKindNamespaceAndStep) {
  LogCapture log;
  for (const auto* namespace_ : {"a", "b"}) server_->create(namespace_json(namespace_));
  server_->fail_next(500, 1, "/api/v1/namespaces/a/pods");
  auto timings = quick_timings();
  timings.quick_close = 0ms;  // the watches closed below are no failures of their own
  auto& background = start(timings);
  const auto watch = [&](const char* namespace_) {
    background.send_action(
        watcher::TaskAction::EntityWatch{watcher::Task{namespace_, EntityType::PodList{}, std::make_shared<const std::function<void(const watcher::HandleEvent&)>>(
                                                                       [](const watcher::HandleEvent&) {})}});
  };
  watch("a");
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 1; }));
  server_->set_watch_fault(Fault::Status, 500);  // b's watch cannot start
  watch("b");
  ASSERT_TRUE(pump_until([&] { return notes_.size() == 2; }));
  server_->set_watch_fault(Fault::None);
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 2; }));
  // a's watch meets a 410 and its listing fails.
  server_->fail_next(500, 2, "/api/v1/namespaces/a/pods", test_api::ApiServer::Requests::Reads);
  server_->set_watch_fault(Fault::ErrorEvent, 410);
  server_->close_watches();
  const std::vector<std::string> expected{
      R"(Pods in namespace "a": failed to perform initial object list: InternalError (500))",
      R"(Pods in namespace "b": error starting watch: InternalError (500))",
      R"(Pods in namespace "a": failed to list again: InternalError (500))",
  };
  const auto noted = [&](const std::string& message) {
    return std::any_of(notes_.begin(), notes_.end(), [&](const auto& note) { return note.starts_with("error watch: " + message); });
  };
  EXPECT_TRUE(pump_until([&] { return std::all_of(expected.begin(), expected.end(), noted); }))
      << ::testing::PrintToString(notes_);
  server_->set_watch_fault(Fault::None);
  const auto logged = log.messages();
  for (const auto& message : expected) {
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
      return line.starts_with("watch error for type " + message);
    })) << message;
  }
}

}  // namespace
}  // namespace background_tests
