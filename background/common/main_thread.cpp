/*
 * Keeps the installed main thread behind a mutex and carries out the synchronous hop. run_on_main
 * wraps the closure in a shared Hop, registers it with the calling thread's gate, posts run_hop
 * and then waits on the hop's condition variable. run_hop moves the hop from Pending to Running to
 * Done. HopGate::close moves Pending hops to Cancelled and marks Running ones abandoned, waking
 * the waiter in either case. The worker, the posted task and the gate each hold the Hop, so it
 * lives until the last of them lets go.
 */
#include "background/common/main_thread.h"

#include <algorithm>
#include <utility>

namespace common {

namespace detail {

struct Hop {
  enum class State { Pending, Running, Done, Cancelled };

  explicit Hop(std::function<void()> fn) : closure(std::move(fn)) {}

  std::mutex mutex;
  std::condition_variable woken;
  State state = State::Pending;
  // Checked only by the waiting worker, so it can return while the closure is still running on the
  // main thread.
  bool abandoned = false;  // the gate closed while the closure ran: its worker no longer waits
  std::function<void()> closure;
};

}  // namespace detail

namespace {

std::mutex& installed_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<MainThread>& installed() {
  static std::shared_ptr<MainThread> main_thread;
  return main_thread;
}

std::shared_ptr<MainThread> current_main_thread() {
  std::lock_guard lock(installed_mutex());
  return installed();
}

// Each worker thread has its own gate, set and restored by HopGate::Scope. It is null on threads
// that never entered a scope.
thread_local std::shared_ptr<HopGate> current_gate;

// Runs on the main thread; the closure's captures are released there too.
void run_hop(const std::shared_ptr<detail::Hop>& hop) {
  // The closure is moved out under the lock. On the cancelled return it is destroyed after the
  // lock is released, on the main thread.
  std::function<void()> closure;
  {
    std::lock_guard lock(hop->mutex);
    closure = std::move(hop->closure);
    hop->closure = nullptr;
    if (hop->state != detail::Hop::State::Pending) return;  // cancelled: dropped here, on the main thread
    hop->state = detail::Hop::State::Running;
  }
  // The closure runs outside the hop's lock, so close() can still mark the hop abandoned while it
  // runs.
  if (closure) closure();
  {
    std::lock_guard lock(hop->mutex);
    hop->state = detail::Hop::State::Done;
  }
  hop->woken.notify_all();
}

}  // namespace

void install_main_thread(std::shared_ptr<MainThread> main_thread) {
  std::lock_guard lock(installed_mutex());
  installed() = std::move(main_thread);
}

bool is_main() {
  const auto main_thread = current_main_thread();
  return main_thread && main_thread->is_main();
}

void post(std::function<void()> closure) {
  if (const auto main_thread = current_main_thread()) main_thread->post(std::move(closure));
}

// The previous gate is saved and put back by the destructor, so scopes nest.
HopGate::Scope::Scope(std::shared_ptr<HopGate> gate) : previous_(std::exchange(current_gate, std::move(gate))) {}

HopGate::Scope::~Scope() { current_gate = std::move(previous_); }

void HopGate::close() {
  std::vector<std::shared_ptr<detail::Hop>> pending;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // The list is taken out under the gate's lock, and each hop is then handled under its own lock
    // only, so the two locks are never held together.
    pending.swap(pending_);
  }
  for (const auto& hop : pending) {
    {
      std::lock_guard lock(hop->mutex);
      if (hop->state == detail::Hop::State::Pending) {
        hop->state = detail::Hop::State::Cancelled;
      } else if (hop->state == detail::Hop::State::Running) {
        // A running closure cannot be stopped, so its worker is released to return instead.
        hop->abandoned = true;
      }
    }
    hop->woken.notify_all();
  }
}

bool HopGate::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool HopGate::add(const std::shared_ptr<detail::Hop>& hop) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  pending_.push_back(hop);
  return true;
}

void HopGate::remove(const std::shared_ptr<detail::Hop>& hop) {
  std::lock_guard lock(mutex_);
  std::erase(pending_, hop);
}

bool run_on_main(std::function<void()> closure) {
  const auto main_thread = current_main_thread();
  if (!main_thread) return false;
  // Posting from the main thread and then waiting would wait on the main thread itself, so the
  // closure runs directly.
  if (main_thread->is_main()) {
    closure();
    return true;
  }
  auto hop = std::make_shared<detail::Hop>(std::move(closure));
  const auto gate = current_gate;
  // Once the gate is closed, the hop is never posted and its closure never runs.
  if (gate && !gate->add(hop)) return false;
  // The task holds the hop, so run_hop can still reach it after the worker has returned.
  main_thread->post([hop] { run_hop(hop); });
  bool ran = false;
  {
    std::unique_lock lock(hop->mutex);
    // Without a gate, nothing can cancel or abandon the hop, so the wait ends only when the
    // closure is Done.
    hop->woken.wait(lock, [&] {
      return hop->state == detail::Hop::State::Done || hop->state == detail::Hop::State::Cancelled ||
             hop->abandoned;
    });
    // True both for Done and for abandoned, since abandoned is set only on a hop that was Running.
    ran = hop->state != detail::Hop::State::Cancelled;
  }
  // After close() the gate's list is already empty, so this removal has no effect.
  if (gate) gate->remove(hop);
  return ran;
}

}  // namespace common
