/*
 * Stands in for an event loop. post appends to a queue under a mutex and wakes any waiter; pump
 * and pump_until run the queued closures on whichever thread calls them. The thread that
 * constructed the object is the one is_main reports.
 */
#include "background/common/pumped_main_thread.h"

#include <utility>

namespace common {

PumpedMainThread::PumpedMainThread() : owner_(std::this_thread::get_id()) {}

bool PumpedMainThread::is_main() const { return std::this_thread::get_id() == owner_; }

void PumpedMainThread::post(std::function<void()> closure) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(closure));
  }
  posted_.notify_all();
}

std::size_t PumpedMainThread::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t PumpedMainThread::pump() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> closure;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      // Each closure is taken out and run without holding the lock, so it can post more closures,
      // and this same loop runs them too.
      closure = std::move(queue_.front());
      queue_.pop_front();
    }
    closure();
    ++ran;
  }
}

bool PumpedMainThread::pump_until(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pump();
    if (predicate()) return true;
    std::unique_lock lock(mutex_);
    // Each wait lasts at most 20 ms, so the predicate is checked again even when nothing is
    // posted. The loop ends only after the deadline has passed, and a last pump and check come
    // first.
    if (!posted_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
                            [&] { return !queue_.empty(); }) &&
        std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      pump();
      return predicate();
    }
  }
}

}  // namespace common
