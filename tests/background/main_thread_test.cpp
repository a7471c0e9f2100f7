#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "background/common/main_thread.h"
#include "background/common/pumped_main_thread.h"

namespace background_tests {
namespace {

using namespace std::chrono_literals;

class MainThreadHop : public ::testing::Test {
 protected:
  void SetUp() override { common::install_main_thread(main_); }
  void TearDown() override { common::install_main_thread(nullptr); }

  // Starts a worker with its own gate that hops once; its result.
  std::future<bool> hop_from_worker(std::function<void()> closure) {
    return std::async(std::launch::async, [gate = gate_, closure = std::move(closure)] {
      common::HopGate::Scope scope(gate);
      return common::run_on_main(closure);
    });
  }

  // Waits, without pumping, until a closure is queued.
  bool wait_for_post() const {
    for (int i = 0; i < 2000 && main_->queued() == 0; ++i) std::this_thread::sleep_for(5ms);
    return main_->queued() > 0;
  }

  std::shared_ptr<common::PumpedMainThread> main_ = std::make_shared<common::PumpedMainThread>();
  std::shared_ptr<common::HopGate> gate_ = std::make_shared<common::HopGate>();
};

TEST_F(MainThreadHop, RunsOnTheMainThreadWhileTheWorkerWaits) {
  std::thread::id ran_on;
  auto result = hop_from_worker([&] { ran_on = std::this_thread::get_id(); });
  ASSERT_TRUE(wait_for_post());
  EXPECT_EQ(result.wait_for(50ms), std::future_status::timeout) << "the worker must wait for the main thread";
  main_->pump();
  EXPECT_TRUE(result.get());
  EXPECT_EQ(ran_on, std::this_thread::get_id());

  bool inline_ran = false;
  EXPECT_TRUE(common::run_on_main([&] { inline_ran = true; })) << "on the main thread a hop runs at once";
  EXPECT_TRUE(inline_ran);
}

TEST_F(MainThreadHop, ClosingTheGateWakesTheWorkerAndTheClosureNeverRuns) {
  std::atomic<int> runs = 0;
  auto result = hop_from_worker([&] { ++runs; });
  ASSERT_TRUE(wait_for_post());
  gate_->close();
  EXPECT_FALSE(result.get());
  main_->pump();
  EXPECT_EQ(runs, 0);

  // Later hops of that worker return at once without posting anything.
  EXPECT_FALSE(hop_from_worker([&] { ++runs; }).get());
  EXPECT_EQ(main_->queued(), 0u);
}

TEST_F(MainThreadHop, ClosingFromInsideTheClosureReleasesTheWorker) {
  // A window closed by the very callback the worker waits for.
  auto result = hop_from_worker([&] { gate_->close(); });
  ASSERT_TRUE(wait_for_post());
  main_->pump();
  EXPECT_TRUE(result.get());
}

}  // namespace
}  // namespace background_tests
