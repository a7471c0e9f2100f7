#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <boost/asio/post.hpp>

#include "background/common/main_thread.h"
#include "background/common/pumped_main_thread.h"
#include "background/watcher/runtime.h"

namespace {

using namespace std::chrono_literals;

// What the closures of one backend touch on the main thread.
struct View {
  int changes = 0;
};

// A worker that hops to the main thread over and over, as a busy watch does.
void hop_forever(boost::asio::io_context& io, const std::shared_ptr<View>& view, std::atomic<int>& hops) {
  boost::asio::post(io, [&io, view, &hops] {
    ++hops;
    if (common::run_on_main([view] { ++view->changes; })) hop_forever(io, view, hops);
  });
}

TEST(ReleaseWhileHopping, ReturnsAndRunsNoClosureAfterwards) {
  auto main = std::make_shared<common::PumpedMainThread>();
  common::install_main_thread(main);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    auto view = std::make_shared<View>();
    std::atomic<int> hops = 0;
    auto runtime = std::make_unique<watcher::Runtime>();
    hop_forever(runtime->io(), view, hops);
    // Let a few hops through, then release while the worker waits in the next one.
    while (view->changes < round % 5) main->pump();
    while (main->queued() == 0) std::this_thread::sleep_for(100us);
    runtime.reset();
    const int seen = view->changes;
    main->pump();
    EXPECT_EQ(view->changes, seen) << "a closure of the released runtime ran";
  }
  common::install_main_thread(nullptr);
}

}  // namespace
