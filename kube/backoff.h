#pragma once

// Waits between the tries of something that keeps failing.

#include <chrono>
#include <optional>

#include <boost/asio/awaitable.hpp>

namespace kube {

struct BackoffTimings {
  std::chrono::milliseconds initial;
  std::chrono::milliseconds max;
  double jitter;  // each wait grows by up to this fraction, at random
  // A failure this long after the one before starts again from `initial`; without it, never.
  std::optional<std::chrono::milliseconds> reset_after;
};

// The first wait, doubling up to the longest.
class Backoff {
 public:
  explicit Backoff(BackoffTimings timings) : timings_(timings) {}

  // The wait before the next try after a failure now.
  std::chrono::milliseconds next();

 private:
  BackoffTimings timings_;
  std::chrono::milliseconds current_{0};
  std::chrono::steady_clock::time_point last_failure_{};
};

// Sleeps; false when the coroutine was cancelled meanwhile.
boost::asio::awaitable<bool> sleep(std::chrono::milliseconds duration);

}  // namespace kube
