#pragma once

// The timings of a Background's streams; tests pass short ones.

#include <chrono>

namespace watcher {

struct Timings {
  // Back-off of a failing watch: the first retry, doubling up to the longest wait.
  std::chrono::milliseconds initial_backoff{800};
  std::chrono::milliseconds max_backoff{30'000};
  // Metrics are listed again this long after the previous round.
  std::chrono::milliseconds metrics_period{20'000};
};

}  // namespace watcher
