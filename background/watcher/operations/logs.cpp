#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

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

// The readers of streams[from] and every later one, run side by side until all have ended.
asio::awaitable<void> follow_all(std::vector<kube::LineStream>& streams, const std::vector<std::string>& containers,
                                 const LogLineCallback& callback, std::size_t from) {
  using namespace asio::experimental::awaitable_operators;
  if (from + 1 == streams.size()) {
    co_await follow(std::move(streams[from]), containers[from], callback);
  } else {
    co_await (follow(std::move(streams[from]), containers[from], callback) &&
              follow_all(streams, containers, callback, from + 1));
  }
}

}  // namespace

boost::asio::awaitable<void> logs(kube::Client client, TaskAction::WatchLog action) {
  if (!action.callback) co_return;
  // Opened one after the other; the first failure ends the task and closes what was opened.
  if (action.containers.size() > TaskAction::WatchLog::MAX_CONTAINERS) {
    action.containers.resize(TaskAction::WatchLog::MAX_CONTAINERS);
  }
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
  // Every container's lines are delivered as they arrive; aborting the task cancels every reader.
  if (!streams.empty()) co_await follow_all(streams, action.containers, action.callback, 0);
  if (co_await aborted()) co_return;
  (*action.callback)("", "EOF");
}

}  // namespace watcher::operations
