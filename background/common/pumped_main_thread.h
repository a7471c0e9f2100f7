#pragma once

// A main thread without an event loop: closures queue up until the owning thread pumps
// them. Backend tests install one in place of the Qt event loop.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "background/common/main_thread.h"

namespace common {

class PumpedMainThread : public MainThread {
 public:
  // The constructing thread is the main thread.
  PumpedMainThread();

  bool is_main() const override;
  void post(std::function<void()> closure) override;

  // Closures waiting to run.
  std::size_t queued() const;
  // Runs every closure queued so far (and those they queue); how many ran.
  std::size_t pump();
  // Pumps until the predicate holds or the time is up; the predicate's last value.
  bool pump_until(const std::function<bool()>& predicate,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace common
