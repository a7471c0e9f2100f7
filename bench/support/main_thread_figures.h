#pragma once

// What the interface benchmarks measure on the main thread: its CPU time, the median of a
// series, a way to run every posted event (paints included) before reading the clock, one to
// run events until a condition holds or until none is left, and the longest the event loop
// waited.

#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

// Runs events, timers included, until none is left to run: also the work a view left for the
// event loop in slices.
inline void run_until_idle() {
  QAbstractEventDispatcher& dispatcher = *QAbstractEventDispatcher::instance();
  QApplication::sendPostedEvents();
  while (dispatcher.processEvents(QEventLoop::AllEvents)) QApplication::sendPostedEvents();
}

// A beat every 2 ms on the event loop: the widest gap between beats is the longest the event
// loop could not run (input, paints) since the last reset.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
    clock_.start();
    timer_.start();
  }

  void reset() {
    last_ = clock_.nsecsElapsed();
    widest_ = 0;
  }
  // Counts the time since the last beat: a step measured since ends here.
  double widest_ms() {
    beat();
    return static_cast<double>(widest_) / 1e6;
  }

 private:
  void beat() {
    const qint64 now = clock_.nsecsElapsed();
    widest_ = std::max(widest_, now - last_);
    last_ = now;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 widest_ = 0;
};

}  // namespace bench_support
