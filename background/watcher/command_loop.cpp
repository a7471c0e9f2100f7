#include "background/watcher/command_loop.h"

#include <chrono>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/watch.h"
#include "background/watcher/watcher_handler.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

// A drop request matches a watch of an equal value; with a namespace, only a watch of that
// namespace; without one, a watch of any namespace.
bool matches(const Task& running, const Task& request) {
  if (!(running.entity_type == request.entity_type)) return false;
  return !request.namespace_ || (running.namespace_ && *running.namespace_ == *request.namespace_);
}

struct Loop {
  LoopState state;
  asio::any_io_executor executor;
  std::vector<WatcherHandler<Task>> watch_handlers;
  std::vector<WatcherHandler<TaskAction>> log_handlers;
  bool stopped = false;

  operations::OperationContext operation_context() const { return {state.id, state.client, state.notifier}; }

  // Watch and log bookkeeping; false for a cluster operation.
  bool manage(TaskAction& action) {
    if (auto* a = action.get_if<TaskAction::EntityWatch>()) {
      TLOG_INFO("added task {}", a->task.entity_type);
      auto handle = spawn_abortable(executor, watch(state.id, state.client, a->task, state.notifier, state.timings));
      watch_handlers.emplace_back(std::move(a->task), std::move(handle), state.stopping);
    } else if (auto* a = action.get_if<TaskAction::DropEntityWatch>()) {
      TLOG_INFO("remove task {}", a->task.entity_type);
      const auto found = std::find_if(watch_handlers.begin(), watch_handlers.end(),
                                      [&](const auto& handler) { return matches(handler.request, a->task); });
      if (found != watch_handlers.end()) watch_handlers.erase(found);
    } else if (auto* a = action.get_if<TaskAction::WatchLog>()) {
      TaskAction request = *a;
      TLOG_INFO("watch log {}", request.debug_text());
      auto handle = spawn_abortable(executor, operations::logs(state.client, std::move(*a), state.timings));
      log_handlers.emplace_back(std::move(request), std::move(handle), state.stopping);
    } else if (auto* a = action.get_if<TaskAction::DropWatchLog>()) {
      TLOG_INFO("remove watch log {} - {}", a->pod, a->namespace_);
      const auto found = std::find_if(log_handlers.begin(), log_handlers.end(), [&](const auto& handler) {
        const auto* log = handler.request.template get_if<TaskAction::WatchLog>();
        return log != nullptr && log->pod == a->pod && log->namespace_ == a->namespace_ &&
               log->callback == a->callback;
      });
      if (found != log_handlers.end()) log_handlers.erase(found);
    } else if (action.is<TaskAction::Stop>()) {
      watch_handlers.clear();
      log_handlers.clear();
      state.receiver->channel.close();
      TLOG_INFO("stop background watcher");
      stopped = true;
    } else {
      return false;
    }
    return true;
  }

  // The cluster operations, awaited one at a time.
  asio::awaitable<void> serve(TaskAction action) {
    if (manage(action)) co_return;
    if (auto* a = action.get_if<TaskAction::Patch>()) {
      co_await operations::patch(operation_context(), std::move(*a));
    } else if (auto* a = action.get_if<TaskAction::DeleteEntity>()) {
      co_await operations::delete_entity(operation_context(), std::move(*a));
    } else if (auto* a = action.get_if<TaskAction::Scale>()) {
      co_await operations::scale(operation_context(), std::move(*a));
    } else if (auto* a = action.get_if<TaskAction::Restart>()) {
      co_await operations::restart(operation_context(), std::move(*a));
    } else if (auto* a = action.get_if<TaskAction::CronJobSuspendResume>()) {
      co_await operations::cronjob_suspend_resume(operation_context(), std::move(*a));
    } else if (auto* a = action.get_if<TaskAction::CronJobTrigger>()) {
      co_await operations::cronjob_trigger(operation_context(), std::move(*a));
    }
  }
};

}  // namespace

// GCC 12 takes the frame of a Boost.Asio coroutine, which has its own operator new and
// delete, for a mismatched pair when it inlines the frame's destruction (a false alarm).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<void> command_loop(LoopState state) {
  // The executor is fetched before the aggregate is built: GCC 12 mis-destroys aggregate members
  // built ahead of a co_await inside the same braced initializer.
  auto executor = co_await asio::this_coro::executor;
  Loop loop{std::move(state), std::move(executor), {}, {}, false};
  TLOG_INFO("ran background task");
  auto& channel = loop.state.receiver->channel;
  while (!loop.stopped) {
    // Only the channel wakes the loop. Racing the receive against a timer loses commands: when
    // the worker is held past the timer, both complete, and the command the receive already
    // took from the channel is thrown away with the losing branch.
    auto [error, action] = co_await channel.async_receive(asio::as_tuple(asio::use_awaitable));
    if (error) {
      // Closed with no Stop: nothing can arrive any more; idle until the runtime frees the loop.
      asio::steady_timer timer(loop.executor, std::chrono::seconds(1));
      co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
      continue;
    }
    TLOG_INFO("got task {}", action.debug_text());
    co_await loop.serve(std::move(action));
  }
}
#pragma GCC diagnostic pop

}  // namespace watcher
