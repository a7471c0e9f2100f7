#pragma once

// The backend's view of the main thread: whether the caller is on it, a way to queue a
// closure onto it, and the cancellable synchronous hop that every callback from a worker
// takes. The application installs the Qt implementation; backend tests install a pumped
// queue (pumped_main_thread.h).
//
// A hop posts its closure to the main thread and makes the worker wait until the closure
// has run or has been cancelled. Each backend worker thread enters its own HopGate; closing
// the gate (when the backend is released) cancels the pending hops of that worker: their
// closures never run, and later hops of that worker return at once. A closure may outlive
// the wait that posted it (when the gate closes while it runs), so it must own what it uses.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace common {

class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual bool is_main() const = 0;
  // Queues the closure; it runs later on the main thread, in the order posted.
  virtual void post(std::function<void()> closure) = 0;
};

// Installs the process's main thread (once at start; tests may replace it). Not thread-safe:
// call it before any backend exists.
void install_main_thread(std::shared_ptr<MainThread> main_thread);

// True on the main thread (false while none is installed).
bool is_main();
// Queues onto the main thread; dropped while none is installed.
void post(std::function<void()> closure);

namespace detail {
struct Hop;
}

// The cancellation scope of the hops of one worker thread.
class HopGate {
 public:
  HopGate() = default;
  HopGate(const HopGate&) = delete;
  HopGate& operator=(const HopGate&) = delete;

  // Makes this gate the calling thread's gate for as long as the Scope lives.
  class Scope {
   public:
    explicit Scope(std::shared_ptr<HopGate> gate);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::shared_ptr<HopGate> previous_;
  };

  // Cancels and wakes every pending hop; every later hop returns at once. Idempotent.
  void close();
  bool closed() const;

 private:
  friend bool run_on_main(std::function<void()> closure);
  // False when the gate is closed: the hop must not be posted.
  bool add(const std::shared_ptr<detail::Hop>& hop);
  void remove(const std::shared_ptr<detail::Hop>& hop);

  mutable std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::shared_ptr<detail::Hop>> pending_;
};

// Runs the closure on the main thread and waits until it has run. On the main thread it runs
// at once. True when it ran (or, cancelled while running, it was started); false when the
// calling worker's gate is closed or closes before the closure started: it then never runs.
bool run_on_main(std::function<void()> closure);

}  // namespace common
