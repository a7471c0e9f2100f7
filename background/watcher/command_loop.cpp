#include "background/watcher/command_loop.h"

#include <chrono>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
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

template <class... F>
struct overloaded : F... {
  using F::operator()...;
};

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

  asio::awaitable<void> serve(TaskAction action) {
    co_await std::visit(
        overloaded{
            [&](TaskAction::EntityWatch& a) -> asio::awaitable<void> {
              TLOG_INFO("added task {}", a.task.entity_type);
              auto handle =
                  spawn_abortable(executor, watch(state.id, state.client, a.task, state.notifier, state.timings));
              watch_handlers.emplace_back(std::move(a.task), std::move(handle), state.stopping);
              co_return;
            },
            [&](TaskAction::DropEntityWatch& a) -> asio::awaitable<void> {
              TLOG_INFO("remove task {}", a.task.entity_type);
              const auto found = std::find_if(watch_handlers.begin(), watch_handlers.end(),
                                              [&](const auto& handler) { return matches(handler.request, a.task); });
              if (found != watch_handlers.end()) watch_handlers.erase(found);
              co_return;
            },
            [&](TaskAction::WatchLog& a) -> asio::awaitable<void> {
              TaskAction request = a;
              TLOG_INFO("watch log {}", request.debug_text());
              auto handle = spawn_abortable(executor, operations::logs(state.client, std::move(a)));
              log_handlers.emplace_back(std::move(request), std::move(handle), state.stopping);
              co_return;
            },
            [&](TaskAction::DropWatchLog& a) -> asio::awaitable<void> {
              TLOG_INFO("remove watch log {} - {}", a.pod, a.namespace_);
              const auto found = std::find_if(log_handlers.begin(), log_handlers.end(), [&](const auto& handler) {
                const auto* log = handler.request.template get_if<TaskAction::WatchLog>();
                return log != nullptr && log->pod == a.pod && log->namespace_ == a.namespace_ &&
                       log->callback == a.callback;
              });
              if (found != log_handlers.end()) log_handlers.erase(found);
              co_return;
            },
            [&](TaskAction::Stop&) -> asio::awaitable<void> {
              watch_handlers.clear();
              log_handlers.clear();
              state.receiver->channel.close();
              TLOG_INFO("stop background watcher");
              stopped = true;
              co_return;
            },
            [&](TaskAction::Patch& a) { return operations::patch(operation_context(), std::move(a)); },
            [&](TaskAction::DeleteEntity& a) { return operations::delete_entity(operation_context(), std::move(a)); },
            [&](TaskAction::Scale& a) { return operations::scale(operation_context(), std::move(a)); },
            [&](TaskAction::Restart& a) { return operations::restart(operation_context(), std::move(a)); },
            [&](TaskAction::CronJobSuspendResume& a) {
              return operations::cronjob_suspend_resume(operation_context(), std::move(a));
            },
            [&](TaskAction::CronJobTrigger& a) {
              return operations::cronjob_trigger(operation_context(), std::move(a));
            },
        },
        action.value);
  }
};

}  // namespace

asio::awaitable<void> command_loop(LoopState state) {
  using namespace asio::experimental::awaitable_operators;
  Loop loop{std::move(state), co_await asio::this_coro::executor, {}, {}, false};
  TLOG_INFO("ran background task");
  auto& channel = loop.state.receiver->channel;
  while (!loop.stopped) {
    // The one-second timer only wakes an idle loop; a closed channel leaves only the timer.
    asio::steady_timer timer(loop.executor, std::chrono::seconds(1));
    auto woke = co_await (channel.async_receive(asio::as_tuple(asio::use_awaitable)) ||
                          timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (woke.index() == 1) continue;
    auto [error, action] = std::move(std::get<0>(woke));
    if (error) {
      co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
      continue;
    }
    TLOG_INFO("got task {}", action.debug_text());
    co_await loop.serve(std::move(action));
  }
}

}  // namespace watcher
