#pragma once

// The asynchronous runtime of one Background: an io_context run by one worker thread, and
// the gate of that worker's hops to the main thread.
//
// Release (on the main thread): close the gate, so that a worker waiting in a hop wakes and
// no cancelled closure runs; stop the io_context; join the worker; then destroy the
// io_context, which frees every task still suspended in it. The `stopping` flag is set
// first: tasks freed that way must not emit cancellation into operations that are gone.

#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "background/common/main_thread.h"
#include "background/common/sized_thread.h"

namespace watcher {

class Runtime {
 public:
  // The worker's stack. The walks of a save recurse once per level of the values they compare
  // and merge, and objects nest up to 10,000 levels (kube/object_depth.h): a map of that depth
  // merged with the cluster's takes between 4 and 5 MiB, more than glibc's default gives a thread
  // under `ulimit -s unlimited` (2 MiB). Reserved address space, committed only as it is used.
  static constexpr std::size_t WORKER_STACK_BYTES = std::size_t{32} << 20;

  Runtime();
  // Stops, when `stop` has not, then frees every task still suspended in the io_context.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Closes the gate, stops the io_context and joins the worker; the tasks stay allocated until
  // the destructor, so objects bound to the io_context can be released in between.
  void stop();

  boost::asio::io_context& io() { return *io_; }
  const std::shared_ptr<const std::atomic<bool>>& stopping() const { return stopping_view_; }

  // Runs `fn` on the worker and waits for its result. Only while no task of this runtime can
  // be waiting for the main thread (before the command loop starts).
  template <class F>
  std::invoke_result_t<F&> run_sync(F fn) {
    std::packaged_task<std::invoke_result_t<F&>()> task(std::move(fn));
    auto result = task.get_future();
    boost::asio::post(*io_, [&task] { task(); });
    return result.get();
  }

 private:
  std::shared_ptr<std::atomic<bool>> stopping_;
  std::shared_ptr<const std::atomic<bool>> stopping_view_;
  std::shared_ptr<common::HopGate> gate_;
  std::unique_ptr<boost::asio::io_context> io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  common::SizedThread worker_;
};

}  // namespace watcher
