#pragma once

// The timings of a Background's streams; tests pass short ones.

#include <chrono>

namespace watcher {

struct Timings {
  // Back-off of a failing watch: the first retry, doubling up to the longest wait, each wait
  // grown by up to `jitter` of itself at random.
  std::chrono::milliseconds initial_backoff{800};
  std::chrono::milliseconds max_backoff{30'000};
  double jitter = 0.1;
  // The quiet stretch: this long without a failure resets the back-off and ends a failure
  // streak (the next failure is notified afresh).
  std::chrono::milliseconds quiet_stretch{120'000};
  // A watch that ends sooner than this after its request failed.
  std::chrono::milliseconds quick_close{1000};
  // Each watch asks for a time-out picked at random between these (when its kind sets none);
  // a read idle for the time-out plus the margin is a dead connection.
  std::chrono::seconds min_watch_timeout{300};
  std::chrono::seconds max_watch_timeout{600};
  std::chrono::milliseconds idle_margin{30'000};
  // Metrics are listed again this long after the previous round.
  std::chrono::milliseconds metrics_period{20'000};
};

}  // namespace watcher
