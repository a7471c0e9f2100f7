#pragma once

// What the interface benchmarks measure on the main thread: its CPU time, the median of a
// series, and a way to run every posted event (paints included) before reading the clock.

#include <time.h>

#include <QApplication>

#include <algorithm>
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

}  // namespace bench_support
