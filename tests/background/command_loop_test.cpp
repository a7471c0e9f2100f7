#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;
using watcher::Task;
using watcher::TaskAction;

TEST_F(BackgroundTest, CreationFailuresAreKubeConfigErrors) {
  struct Case {
    const char* what;
    context::Context context;
  };
  const auto path = server_->kubeconfig_path().string();
  const Case cases[] = {
      {"missing file", {"tirzo-test-cert", "tirzo-test", "tirzo-test-cert", path + ".missing"}},
      {"empty cluster name", {"tirzo-test-cert", "", "tirzo-test-cert", path}},
      {"unknown context", {"nobody", "tirzo-test", "tirzo-test-cert", path}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto created = watcher::Background::create(c.context);
    ASSERT_FALSE(created.has_value());
    EXPECT_TRUE(created.error().debug_text().starts_with("KubeConfig(")) << created.error().debug_text();
  }
  auto created = watcher::Background::create(context_of("tirzo-test-token"));
  ASSERT_TRUE(created.has_value()) << created.error().debug_text();
  EXPECT_EQ((*created)->default_namespaces(), std::vector<std::string>{"default"});
  EXPECT_EQ((*created)->context(), context_of("tirzo-test-token"));
}

TEST_F(BackgroundTest, CommandsArriveInOrderAndNoneAfterStop) {
  LogCapture log;
  auto created = watcher::Background::create(context_of(), quick_timings());
  ASSERT_TRUE(created.has_value());
  background_ = std::move(*created);
  background_->send_action(TaskAction::DropWatchLog{"early", "ns", nullptr});  // before run: dropped silently
  background_->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));
  // Ten at once through a channel of two, then Stop, then one that the closed channel refuses.
  for (int i = 0; i < 10; ++i) background_->send_action(TaskAction::DropWatchLog{fmt::format("p{}", i), "ns", nullptr});
  background_->send_action(TaskAction::Stop{});
  ASSERT_TRUE(pump_until([&] { return log.count("stop background watcher") == 1; }));
  background_->send_action(TaskAction::DropWatchLog{"late", "ns", nullptr});
  ASSERT_TRUE(pump_until([&] { return log.count("failed to send action channel closed") == 1; }));

  std::vector<std::string> expected{"ran background task"};
  for (int i = 0; i < 10; ++i) {
    expected.push_back(fmt::format("got task DropWatchLog(p{})", i));
    expected.push_back(fmt::format("remove watch log p{} - ns", i));
  }
  expected.insert(expected.end(), {"got task Stop", "stop background watcher", "failed to send action channel closed"});
  EXPECT_EQ(log.messages(), expected);
}

TEST_F(BackgroundTest, CommandsSentWhileTheWorkerIsHeldAreAllServedInOrder) {
  LogCapture log;
  auto& background = start();
  // A watch handler that holds the worker for seconds at a time, as a slow main thread does
  // during a hop; commands are sent during each hold.
  std::atomic<int> holding = 0;
  std::atomic<bool> release = false;
  const auto holder = std::make_shared<const std::function<void(const watcher::HandleEvent&)>>(
      [&](const watcher::HandleEvent& event) {
        if (!std::holds_alternative<watcher::HandleEvent::InitStart>(event.value) || holding >= 2) return;
        ++holding;
        const auto until = std::chrono::steady_clock::now() + 1500ms;
        while (!release && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
      });
  background.send_action(TaskAction::EntityWatch{Task{"default", EntityType::PodList{}, holder}});
  std::vector<std::string> expected;
  for (int hold = 1; hold <= 2; ++hold) {
    ASSERT_TRUE(pump_until([&] { return holding == hold; }));
    for (int i = 0; i < 10; ++i) {
      const auto pod = fmt::format("h{}-{}", hold, i);
      background.send_action(TaskAction::DropWatchLog{pod, "ns", nullptr});
      expected.push_back("got task DropWatchLog(" + pod + ")");
    }
    if (hold == 1) {
      ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 1; }));
      server_->fail_watches(410);  // lists again: the second hold
    }
  }
  const auto served = [&] {
    std::vector<std::string> got;
    for (const auto& message : log.messages()) {
      if (message.starts_with("got task DropWatchLog")) got.push_back(message);
    }
    return got;
  };
  EXPECT_TRUE(pump_until([&] { return served().size() >= expected.size(); }, 15s));
  EXPECT_EQ(served(), expected);
  release = true;
  background_.reset();  // before the handler's state goes
}

TEST_F(BackgroundTest, DropEntityWatchStopsTheFirstMatchingWatchOnly) {
  LogCapture log;
  auto& background = start();
  std::atomic<int> events = 0;
  const auto counting = std::make_shared<const std::function<void(const watcher::HandleEvent&)>>(
      [&](const watcher::HandleEvent&) { ++events; });
  const Task in_default{"default", EntityType::PodList{}, counting};
  const Task in_other{"other", EntityType::PodList{}, counting};
  // Equal Tasks start two watches.
  for (const auto& task : {in_default, in_default, in_other}) background.send_action(TaskAction::EntityWatch{task});
  ASSERT_TRUE(pump_until([&] { return server_->open_watches() == 3; }));

  const auto aborted = [&] { return log.count("abort async handler Pods"); };
  background.send_action(TaskAction::DropEntityWatch{in_default});
  ASSERT_TRUE(pump_until([&] { return aborted() == 1 && server_->open_watches() == 2; }));
  // A request naming a namespace never matches a watch of another one …
  background.send_action(TaskAction::DropEntityWatch{Task{"elsewhere", EntityType::PodList{}, nullptr}});
  // … one without a namespace takes the first watch of that kind, whatever its namespace.
  background.send_action(TaskAction::DropEntityWatch{Task{std::nullopt, EntityType::PodList{}, nullptr}});
  background.send_action(TaskAction::DropEntityWatch{Task{std::nullopt, EntityType::PodList{}, nullptr}});
  ASSERT_TRUE(pump_until([&] { return aborted() == 3 && server_->open_watches() == 0; }));
  EXPECT_EQ(log.count("remove task Pods"), 4u);

  const int before = events;
  server_->create(pod_json("default", "after-drop", "Running"));
  server_->create(pod_json("other", "after-drop", "Running"));
  pump_until([] { return false; }, 300ms);
  EXPECT_EQ(events, before) << "an aborted watch delivers nothing";
  background_.reset();  // before `events` goes
}

}  // namespace
}  // namespace background_tests
