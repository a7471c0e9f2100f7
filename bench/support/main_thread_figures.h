#pragma once

// What the interface benchmarks measure on the main thread: its CPU time, the median of a
// series, a way to run every posted event (paints included) before reading the clock, and one
// to run events until a condition holds.

#include <time.h>

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench_support {

inline double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs posted events, paints included, until none is left.
inline void settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

// Runs events until `done` holds; false once `limit` has passed without it.
inline bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace bench_support
