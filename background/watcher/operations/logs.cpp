#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/utf8.h"
#include "kube/backoff.h"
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

// The kubelet's refusal of a container that has not started: one still waiting ("container \"c\"
// in pod \"p\" is waiting to start: <reason>", its image being pulled or its init containers
// running), or one whose status it has not posted yet ("… is not available", as just after the
// pod came to its node).
bool not_started(const kube::ApiError& error) {
  return error.kind == kube::ErrorKind::Status && error.code == 400 &&
         (error.message.find(" is waiting to start") != std::string::npos ||
          error.message.find(" is not available") != std::string::npos);
}

using Opened = std::expected<kube::LineStream, kube::ApiError>;

// The log request of one container of the action's pod.
asio::awaitable<Opened> open(kube::Client& client, const TaskAction::WatchLog& action, const std::string& container) {
  kube::LogParams params;
  params.container = container;
  params.follow = true;
  params.tail_lines = TAIL_LINES;
  params.timestamps = true;
  co_return co_await client.logs(action.namespace_, action.pod, std::move(params), MAX_LINE_BYTES);
}

kube::Backoff backoff_of(const Timings& timings) {
  return kube::Backoff({timings.initial_backoff, timings.max_backoff, timings.jitter, std::nullopt});
}

// A container that has not started: asked again, backing off, until it has, then followed. Its
// message is shown again only when it changes (ContainerCreating, then ImagePullBackOff); any other
// failure is shown and ends this container alone. An empty answer means the pod has lost its node
// again (deleted and made anew under its name): the container is waited for all the same.
asio::awaitable<void> await_start(kube::Client client, const TaskAction::WatchLog& action, std::string container,
                                  std::string message, Timings timings) {
  auto backoff = backoff_of(timings);
  for (;;) {
    if (!co_await kube::sleep(backoff.next())) co_return;
    auto opened = co_await open(client, action, container);
    if (opened && opened->no_content()) continue;
    if (opened) {
      co_await follow(std::move(*opened), std::move(container), action.callback);
      co_return;
    }
    if (co_await aborted()) co_return;
    auto text = opened.error().text();
    if (text != message) (*action.callback)("", text);
    if (!not_started(opened.error())) co_return;
    message = std::move(text);
  }
}

// The log of the pod's first container once the pod is on a node. Before, the server has nothing
// to send (204 No Content): the page is told once that the pod waits for a node, and the log is
// asked for again with the back-off of a container that has not started. Nothing when the task
// was aborted meanwhile.
asio::awaitable<std::optional<Opened>> open_once_scheduled(kube::Client& client, const TaskAction::WatchLog& action,
                                                           const std::string& container, const Timings& timings) {
  auto backoff = backoff_of(timings);
  bool told = false;
  for (;;) {
    auto opened = co_await open(client, action, container);
    if (!opened || !opened->no_content()) co_return opened;
    if (!told) {
      (*action.callback)("", "pod \"" + action.pod + "\" waits for a node: its logs follow once it is scheduled");
      told = true;
    }
    if (!co_await kube::sleep(backoff.next())) co_return std::nullopt;
  }
}

// A container's log: its open stream, or the message of a container that has not started.
struct Source {
  std::string container;
  std::variant<kube::LineStream, std::string> log;
};

asio::awaitable<void> run(kube::Client& client, const TaskAction::WatchLog& action, Source& source,
                          const Timings& timings) {
  if (auto* stream = std::get_if<kube::LineStream>(&source.log)) {
    co_await follow(std::move(*stream), source.container, action.callback);
  } else {
    co_await await_start(client, action, source.container, std::get<std::string>(source.log), timings);
  }
}

// The sources[from] and every later one, run side by side until all have ended.
asio::awaitable<void> run_all(kube::Client& client, const TaskAction::WatchLog& action, std::vector<Source>& sources,
                              const Timings& timings, std::size_t from) {
  using namespace asio::experimental::awaitable_operators;
  if (from + 1 == sources.size()) {
    co_await run(client, action, sources[from], timings);
  } else {
    co_await (run(client, action, sources[from], timings) && run_all(client, action, sources, timings, from + 1));
  }
}

}  // namespace

boost::asio::awaitable<void> logs(kube::Client client, TaskAction::WatchLog action, Timings timings) {
  if (!action.callback) co_return;
  if (action.containers.size() > TaskAction::WatchLog::MAX_CONTAINERS) {
    action.containers.resize(TaskAction::WatchLog::MAX_CONTAINERS);
  }
  // Opened one after the other, once the pod is on a node. A container that has not started yet
  // shows the kubelet's message and is asked for again while the others stream; any other failure
  // ends the task and closes what was opened.
  std::vector<Source> sources;
  for (const auto& container : action.containers) {
    std::optional<Opened> opened;
    if (sources.empty()) {
      opened = co_await open_once_scheduled(client, action, container, timings);
      if (!opened) co_return;
    } else {
      opened = co_await open(client, action, container);
    }
    if (*opened && (*opened)->no_content()) {
      sources.push_back(Source{container, std::string()});
    } else if (*opened) {
      sources.push_back(Source{container, std::move(**opened)});
    } else {
      if (co_await aborted()) co_return;
      auto text = opened->error().text();
      (*action.callback)("", text);
      if (!not_started(opened->error())) co_return;
      sources.push_back(Source{container, std::move(text)});
    }
  }
  // Every container's lines are delivered as they arrive; aborting the task cancels every reader.
  if (!sources.empty()) co_await run_all(client, action, sources, timings, 0);
  if (co_await aborted()) co_return;
  (*action.callback)("", "EOF");
}

}  // namespace watcher::operations
