#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/utf8.h"
#include "log/log.h"

namespace watcher::operations {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";
constexpr std::int64_t TAIL_LINES = 25;
// Longer lines are cut by the client to this many bytes; the rest of the line is skipped.
constexpr std::size_t MAX_LINE_BYTES = 16 * 1024;

// An aborted task reports nothing: the failures its cancellation causes are not the cluster's.
asio::awaitable<bool> aborted() {
  const auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

// One container's lines to the callback until its stream ends. A line that is not UTF-8
// text is logged and skipped; a line cut at the limit loses its broken last character.
asio::awaitable<void> follow(kube::LineStream stream, std::string container, LogLineCallback callback) {
  for (;;) {
    auto next = co_await stream.next_line();
    if (!next) {
      if (co_await aborted()) co_return;
      TLOG_ERROR("err logs: {}", next.error().text());
      co_return;
    }
    if (!*next) co_return;
    std::string_view line = **next;
    if (line.size() == MAX_LINE_BYTES) line = without_broken_tail(line);
    if (!is_utf8(line)) {
      TLOG_ERROR("err logs: stream did not contain valid UTF-8");
      continue;
    }
    (*callback)(container, std::string(line));
  }
}

}  // namespace

boost::asio::awaitable<void> logs(kube::Client client, TaskAction::WatchLog action) {
  if (!action.callback) co_return;
  // Opened one after the other; the first failure ends the task and closes what was opened.
  std::vector<kube::LineStream> streams;
  for (const auto& container : action.containers) {
    kube::LogParams params;
    params.container = container;
    params.follow = true;
    params.tail_lines = TAIL_LINES;
    params.timestamps = true;
    auto opened = co_await client.logs(action.namespace_, action.pod, std::move(params), MAX_LINE_BYTES);
    if (!opened) {
      if (co_await aborted()) co_return;
      (*action.callback)("", opened.error().text());
      co_return;
    }
    streams.push_back(std::move(*opened));
  }
  if (!streams.empty()) {
    // Every container's lines are delivered as they arrive; aborting the task cancels every reader.
    const auto executor = co_await asio::this_coro::executor;
    using Reader = decltype(asio::co_spawn(executor, std::declval<asio::awaitable<void>>(), asio::deferred));
    std::vector<Reader> readers;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      readers.push_back(asio::co_spawn(executor, follow(std::move(streams[i]), action.containers[i], action.callback),
                                       asio::deferred));
    }
    co_await asio::experimental::make_parallel_group(std::move(readers))
        .async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
  }
  if (co_await aborted()) co_return;
  (*action.callback)("", "EOF");
}

}  // namespace watcher::operations
