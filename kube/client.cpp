#include "kube/client.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <boost/beast/http/verb.hpp>
#include <fmt/format.h>

#include "kube/detail/http.h"
#include "kube/detail/tls.h"
#include "kube/object_value.h"
#include "log/log.h"

namespace kube {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
constexpr std::string_view LOG_TARGET = "kube::client";

void warn_insecure_once(const std::string& context) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  const std::lock_guard lock(mutex);
  if (warned.insert(context).second) {
    TLOG_WARN("TLS verification is off for context \"{}\" (insecure-skip-tls-verify)", context);
  }
}

}  // namespace

struct LineStream::State {
  State(std::shared_ptr<detail::ClientState> client_state, std::unique_ptr<detail::Exchange> open_exchange,
        std::chrono::milliseconds idle, std::size_t line_limit, bool cut)
      : client(std::move(client_state)),
        exchange(std::move(open_exchange)),
        idle_timeout(idle),
        max_line(line_limit),
        cut_long_lines(cut) {}

  std::shared_ptr<detail::ClientState> client;
  std::unique_ptr<detail::Exchange> exchange;
  std::chrono::milliseconds idle_timeout;
  std::size_t max_line;
  bool cut_long_lines;
  std::string pending;  // bytes received after the last returned line
  std::size_t consumed = 0;
  // Where the search for the next line's end goes on: the bytes before it hold no "\n", so a
  // long line is scanned once as it arrives, not again on every read.
  std::size_t scanned = 0;
  std::string line;
  bool skipping = false;  // the rest of a line that was cut
  bool ended = false;
};

namespace {

// A stream whose line outgrows the bound is dropped: the rest of that line cannot be trusted
// to follow, and holding it would take memory without end.
ApiError line_too_long(const detail::ClientState& client, std::size_t max_line) {
  const std::string limit = max_line % (1u << 20) == 0 ? fmt::format("{} MiB", max_line >> 20)
                                                        : fmt::format("{} bytes", max_line);
  return ApiError{ErrorKind::Protocol, 0, {},
                  fmt::format("{}:{} sent a line longer than {} in a stream; the stream is dropped",
                              client.config.host, client.config.port, limit)};
}

}  // namespace

LineStream::LineStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
LineStream::LineStream(LineStream&&) noexcept = default;
LineStream& LineStream::operator=(LineStream&&) noexcept = default;
LineStream::~LineStream() = default;

bool LineStream::no_content() const { return state_->exchange->status == 204; }

asio::awaitable<std::expected<std::optional<std::string_view>, ApiError>> LineStream::next_line() {
  State& s = *state_;
  bool& skipping = s.skipping;
  const auto drop_pending = [&] {
    s.pending.clear();
    s.consumed = 0;
    s.scanned = 0;
  };
  for (;;) {
    const auto newline = s.pending.find('\n', std::max(s.scanned, s.consumed));
    if (newline != std::string::npos) {
      std::string_view text(s.pending.data() + s.consumed, newline - s.consumed);
      s.consumed = newline + 1;
      s.scanned = s.consumed;
      if (skipping) {
        skipping = false;
        continue;
      }
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
      }
      if (text.size() > s.max_line) {
        if (!s.cut_long_lines) {
          co_return std::unexpected(line_too_long(*s.client, s.max_line));
        }
        text = text.substr(0, s.max_line);
      }
      s.line.assign(text);
      co_return std::optional<std::string_view>(s.line);
    }
    s.scanned = s.pending.size();
    if (s.pending.size() - s.consumed > s.max_line) {
      if (!s.cut_long_lines) {
        co_return std::unexpected(line_too_long(*s.client, s.max_line));
      }
      if (!skipping) {
        s.line.assign(s.pending, s.consumed, s.max_line);
        drop_pending();
        skipping = true;
        co_return std::optional<std::string_view>(s.line);
      }
      drop_pending();
    }
    if (s.ended) {
      if (s.consumed < s.pending.size() && !skipping) {
        s.line.assign(s.pending, s.consumed);
        drop_pending();
        co_return std::optional<std::string_view>(s.line);
      }
      co_return std::optional<std::string_view>{};
    }
    if (s.consumed > 0) {
      s.pending.erase(0, s.consumed);
      s.scanned -= s.consumed;
      s.consumed = 0;
    }
    auto got = co_await detail::read_body_some(*s.exchange, s.idle_timeout, *s.client);
    if (!got) {
      co_return std::unexpected(got.error());
    }
    if (*got == 0) {
      s.ended = true;
    } else {
      s.pending.append(s.exchange->chunk.data(), *got);
    }
  }
}

Client::Client(std::shared_ptr<detail::ClientState> state) : state_(std::move(state)) {}

std::expected<Client, ClientError> Client::create(asio::io_context& io, ClientConfig config, ClientOptions options) {
  auto tls = detail::make_tls_context(config);
  if (!tls) {
    return std::unexpected(ClientError{fmt::format("context \"{}\": {}", config.context_name, tls.error())});
  }
  if (config.insecure_skip_tls_verify) {
    warn_insecure_once(config.context_name);
  }
  return Client(std::make_shared<detail::ClientState>(io, std::move(config), options, std::move(*tls)));
}

void Client::close_idle_connections() { state_->idle.clear(); }

const std::string& Client::default_namespace() const { return state_->config.default_namespace; }
const std::string& Client::context_name() const { return state_->config.context_name; }

// GCC 12 may destroy a temporary inside a co_await expression twice, so requests are
// built as named values first.
asio::awaitable<Client::Result> Client::get(std::string path) {
  detail::Request request{http::verb::get, std::move(path), {}, {}};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<Client::Result> Client::list(std::string path, ListParams params) {
  detail::Request request{http::verb::get, path + list_query(params), {}, {}};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<Client::Result> Client::create(std::string collection, std::string json) {
  detail::Request request{http::verb::post, std::move(collection), "application/json", std::move(json)};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<Client::Result> Client::remove(std::string path, DeleteParams params) {
  detail::Request request{http::verb::delete_, std::move(path), "application/json", delete_options_json(params)};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<Client::Result> Client::merge_patch(std::string path, std::string json) {
  detail::Request request{http::verb::patch, std::move(path), "application/merge-patch+json", std::move(json)};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<std::expected<WrittenAnswer, ApiError>> Client::merge_patch(std::string path, std::string json,
                                                                          FieldValidation validation) {
  const std::string_view query = validation == FieldValidation::Strict ? "Strict"
                                 : validation == FieldValidation::Warn ? "Warn"
                                                                       : "Ignore";
  detail::Request request{http::verb::patch, fmt::format("{}?fieldValidation={}", path, query),
                          "application/merge-patch+json", std::move(json)};
  co_return co_await detail::perform_with_warnings(state_, std::move(request));
}

asio::awaitable<Client::Result> Client::scale(std::string object, std::int64_t replicas,
                                              std::optional<std::string> uid) {
  std::string body = "{";
  if (uid) {
    body += R"("metadata":{"uid":)";
    append_json_string(body, *uid);
    body += "},";
  }
  body += fmt::format(R"("spec":{{"replicas":{}}}}})", replicas);
  detail::Request request{http::verb::patch, object + "/scale", "application/merge-patch+json", std::move(body)};
  co_return co_await detail::perform(state_, std::move(request));
}

asio::awaitable<std::expected<LineStream, ApiError>> Client::watch(std::string collection, WatchParams params,
                                                                   std::chrono::milliseconds idle_timeout) {
  detail::Request request{http::verb::get, collection + watch_query(params), {}, {}};
  auto exchange = co_await detail::open_stream(state_, std::move(request));
  if (!exchange) {
    co_return std::unexpected(exchange.error());
  }
  auto state = std::make_unique<LineStream::State>(
      state_, std::move(*exchange), idle_timeout, state_->options.max_watch_line_bytes, false);
  co_return LineStream(std::move(state));
}

asio::awaitable<std::expected<LineStream, ApiError>> Client::logs(std::string namespace_name, std::string pod,
                                                                  LogParams params, std::size_t max_line_bytes) {
  const std::string path = object_path(ApiResource{"", "v1", "pods"}, namespace_name, pod, "log") + log_query(params);
  detail::Request request{http::verb::get, path, {}, {}};
  auto exchange = co_await detail::open_stream(state_, std::move(request));
  if (!exchange) {
    co_return std::unexpected(exchange.error());
  }
  // A followed log may stay silent for hours: no idle limit.
  const auto idle = params.follow ? std::chrono::milliseconds(std::chrono::hours(24 * 365)) : state_->options.read_timeout;
  auto state = std::make_unique<LineStream::State>(
      state_, std::move(*exchange), idle, max_line_bytes, true);
  co_return LineStream(std::move(state));
}

}  // namespace kube
