#pragma once

// WatcherHandler: one running task (a watch or a pod log stream) owned by the command loop,
// with the request it serves. Dropping it logs "abort async handler …" and aborts the task:
// cancelled at its current suspension point, it never runs again. Aborting a task that has
// ended does nothing.

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/any_io_executor.hpp>


namespace watcher {

// The cancellation handle of a spawned task; it lives as long as the task or its handler.
using TaskHandle = std::shared_ptr<boost::asio::cancellation_signal>;

// Spawns the task on the runtime; its handle aborts it.
inline TaskHandle spawn_abortable(const boost::asio::any_io_executor& executor, boost::asio::awaitable<void> task) {
  auto handle = std::make_shared<boost::asio::cancellation_signal>();
  boost::asio::co_spawn(executor, std::move(task),
                        boost::asio::bind_cancellation_slot(handle->slot(), [handle](const std::exception_ptr&) {}));
  return handle;
}

bool abort_logged();
void log_abort(const std::string& request_text);

template <class Request>
class WatcherHandler {
 public:
  // `stopping` is the runtime's flag: while the runtime is torn down, tasks are freed, not cancelled.
  WatcherHandler(Request request, TaskHandle handle, std::shared_ptr<const std::atomic<bool>> stopping)
      : request(std::move(request)), handle_(std::move(handle)), stopping_(std::move(stopping)) {}
  WatcherHandler(WatcherHandler&& other) noexcept
      : request(std::move(other.request)),
        handle_(std::exchange(other.handle_, nullptr)),
        stopping_(std::move(other.stopping_)) {}
  WatcherHandler& operator=(WatcherHandler&& other) noexcept {
    if (this != &other) {
      drop();
      request = std::move(other.request);
      handle_ = std::exchange(other.handle_, nullptr);
      stopping_ = std::move(other.stopping_);
    }
    return *this;
  }
  ~WatcherHandler() { drop(); }

  Request request;

 private:
  void drop() {
    if (!handle_) return;
    if (abort_logged()) log_abort(request.debug_text());
    if (!stopping_->load()) handle_->emit(boost::asio::cancellation_type::terminal);
    handle_.reset();
  }

  TaskHandle handle_;
  std::shared_ptr<const std::atomic<bool>> stopping_;
};

}  // namespace watcher
