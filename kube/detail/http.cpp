/*
 * Carries API requests over HTTPS with Beast, optionally through an HTTP proxy tunnel.
 * `exchange_once` builds the request with the Authenticator's header, tries the newest kept
 * connection for a GET, and otherwise resolves, connects, tunnels and completes the TLS handshake
 * before sending and reading the answer's header. `exchange_with_retry` repeats once after a 401
 * when a plugin token can be dropped. `perform_with_warnings` reads the whole body within a limit
 * and returns the connection to `ClientState::idle`. `open_stream` hands the exchange to the
 * caller, who reads it with `read_body_some`. Any status outside 2xx becomes an ApiError built
 * from the answer's body.
 */
#include "kube/detail/http.h"

#include "kube/warning_header.h"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>

#include "kube/detail/proxy_tunnel.h"
#include "kube/detail/tls.h"
#include "kube/warning_header.h"
#include "log/log.h"

namespace kube::detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
constexpr std::string_view LOG_TARGET = "kube::client";
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
// Error bodies have their own 1 MiB cap, apart from `max_body_bytes`.
constexpr std::size_t MAX_ERROR_BODY = 1u << 20;
// Kept connections: how many, and for how long. The API server closes idle connections after
// a while; one it closed is noticed by the next GET, which then opens a new one.
constexpr std::size_t MAX_IDLE_CONNECTIONS = 16;
// A connection kept longer than this is discarded the next time a GET looks for one.
constexpr auto MAX_IDLE_TIME = std::chrono::seconds(30);

// " through proxy host:port" when the connection goes through one (its credentials are never
// shown), so that a failure there is not taken for the server's.
std::string through_proxy(const ClientState& state) {
  const auto& proxy = state.config.proxy;
  return proxy ? fmt::format(" through proxy {}:{}", proxy->host, proxy->port) : std::string{};
}

// A Beast timeout becomes ErrorKind::Timeout; every other failure becomes Connect. `stage` starts
// the text, as in "sending to host:port".
ApiError transport_error(const ClientState& state, const boost::system::error_code& ec, std::string_view stage) {
  if (ec == beast::error::timeout) {
    return ApiError{ErrorKind::Timeout, 0, {}, fmt::format("{} {}:{}{} timed out", stage, state.config.host,
                                                           state.config.port, through_proxy(state))};
  }
  return ApiError{ErrorKind::Connect, 0, {},
                  fmt::format("{} {}:{}{}: {}", stage, state.config.host, state.config.port, through_proxy(state),
                              ec.message())};
}

asio::awaitable<std::expected<void, ApiError>> connect(ClientState& state, Exchange& exchange) {
  auto& socket = beast::get_lowest_layer(exchange.stream);
  const auto& proxy = state.config.proxy;
  // With a proxy, name resolution and the TCP connection go to the proxy; the real host and port
  // are named only in the tunnel request.
  const std::string& host = proxy ? proxy->host : state.config.host;
  const std::uint16_t port = proxy ? proxy->port : state.config.port;

  const std::string_view what = proxy ? "proxy " : "";
  tcp::resolver resolver(state.io);
  const std::string service = std::to_string(port);
  auto [resolve_error, endpoints] = co_await resolver.async_resolve(host, service, use_tuple);
  if (resolve_error) {
    co_return std::unexpected(ApiError{ErrorKind::Connect, 0, {},
                                       fmt::format("cannot resolve {}{}: {}", what, host, resolve_error.message())});
  }
  // One deadline covers the attempts on all resolved endpoints together.
  socket.expires_after(state.options.connect_timeout);
  auto [connect_error, endpoint] = co_await socket.async_connect(endpoints, use_tuple);
  if (connect_error) {
    if (connect_error == beast::error::timeout) {
      co_return std::unexpected(
          ApiError{ErrorKind::Timeout, 0, {}, fmt::format("connecting to {}{}:{} timed out", what, host, port)});
    }
    co_return std::unexpected(ApiError{ErrorKind::Connect, 0, {},
                                       fmt::format("cannot connect to {}{}:{}: {}", what, host, port,
                                                   connect_error.message())});
  }
  if (proxy) {
    // The tunnel is opened on the bare TCP socket before the handshake, so TLS runs from end to
    // end with the server.
    auto tunnel = co_await open_tunnel(socket, *proxy, state.config.host, state.config.port);
    if (!tunnel) {
      co_return std::unexpected(tunnel.error());
    }
  }

  SSL* ssl = exchange.stream.native_handle();
  // `server_name` is the configured TLS server name or, failing that, the host. Verification is on
  // unless the config skips it.
  if (!prepare_connection(ssl, state.server_name, !state.config.insecure_skip_tls_verify)) {
    co_return std::unexpected(ApiError{ErrorKind::Tls, 0, {}, "cannot set the TLS server name"});
  }
  auto [handshake_error] = co_await exchange.stream.async_handshake(asio::ssl::stream_base::client, use_tuple);
  if (handshake_error) {
    // A handshake timeout is reported as a Timeout; any other handshake failure is a Tls error
    // with OpenSSL's reason.
    if (handshake_error == beast::error::timeout) {
      co_return std::unexpected(transport_error(state, handshake_error, "TLS handshake with"));
    }
    co_return std::unexpected(ApiError{ErrorKind::Tls, 0, {},
                                       fmt::format("{}:{}{}: {}", state.config.host, state.config.port,
                                                   through_proxy(state), describe_handshake_error(ssl, handshake_error))});
  }
  co_return std::expected<void, ApiError>{};
}

// A kept connection for a GET, the latest first; none for the other methods, which are not
// sent again when a kept connection turns out closed.
std::unique_ptr<Exchange> take_idle(ClientState& state, http::verb method) {
  if (method != http::verb::get) return nullptr;
  const auto now = std::chrono::steady_clock::now();
  // Stale entries are purged first; the back is the most recently kept. Example: entries kept at
  // t=0 s and t=20 s, looked up at t=35 s. The first is 35 s old and is dropped, and the second is
  // used.
  std::erase_if(state.idle, [&](const ClientState::IdleConnection& idle) { return now - idle.since > MAX_IDLE_TIME; });
  if (state.idle.empty()) return nullptr;
  auto exchange = std::move(state.idle.back().exchange);
  state.idle.pop_back();
  return exchange;
}

// Keeps the connection of an answer read to its end, when the server keeps it open.
void keep_idle(ClientState& state, std::unique_ptr<Exchange> exchange) {
  // A connection is reused only if its answer was read to the end, the server allows keep-alive,
  // and no unread bytes remain in the buffer, since such bytes would be misread as the next
  // answer.
  if (!exchange->parser || !exchange->parser->is_done() || !exchange->parser->keep_alive() ||
      exchange->buffer.size() != 0) {
    return;
  }
  exchange->parser.reset();
  // When the pool is full, the oldest connection, at the front, is dropped.
  if (state.idle.size() >= MAX_IDLE_CONNECTIONS) state.idle.erase(state.idle.begin());
  state.idle.push_back({std::move(exchange), std::chrono::steady_clock::now()});
}

// Sends the request and reads the answer's header.
asio::awaitable<std::expected<void, ApiError>> send(ClientState& state, Exchange& exchange,
                                                    http::request<http::string_body>& message) {
  auto& socket = beast::get_lowest_layer(exchange.stream);
  // The read timeout is set again before each stage, so the write and the header read each get the
  // full time.
  socket.expires_after(state.options.read_timeout);
  auto [write_error, written] = co_await http::async_write(exchange.stream, message, use_tuple);
  if (write_error) {
    co_return std::unexpected(transport_error(state, write_error, "sending to"));
  }
  exchange.parser.emplace();
  // Beast's own body limit is turned off; `read_body` enforces the caller's limit instead.
  exchange.parser->body_limit(boost::none);
  socket.expires_after(state.options.read_timeout);
  auto [read_error, read] = co_await http::async_read_header(exchange.stream, exchange.buffer, *exchange.parser,
                                                             use_tuple);
  if (read_error) {
    co_return std::unexpected(transport_error(state, read_error, "reading the answer of"));
  }
  exchange.status = static_cast<int>(exchange.parser->get().result_int());
  exchange.reason = std::string(exchange.parser->get().reason());
  exchange.warnings.clear();
  const auto [first, last] = exchange.parser->get().equal_range(http::field::warning);
  // One Warning field may carry several warnings. They are collected in header order, and the list
  // is cleared first because a kept exchange is reused.
  for (auto field = first; field != last; ++field) append_warning_texts(field->value(), exchange.warnings);
  co_return std::expected<void, ApiError>{};
}

asio::awaitable<std::expected<std::unique_ptr<Exchange>, ApiError>> exchange_once(std::shared_ptr<ClientState> state,
                                                                                 const Request& request) {
  auto authorization = co_await state->authenticator.authorization();
  if (!authorization) {
    co_return std::unexpected(authorization.error());
  }

  // The target is prefixed with the server URL's path prefix; the version 11 is HTTP/1.1.
  http::request<http::string_body> message{request.method, state->config.base_path + request.target, 11};
  message.set(http::field::host, state->host_header);
  message.set(http::field::user_agent, "tirzo");
  message.set(http::field::accept, "application/json");
  if (*authorization) {
    message.set(http::field::authorization, **authorization);
  }
  if (!request.content_type.empty()) {
    message.set(http::field::content_type, request.content_type);
  }
  message.body() = request.body;
  // Sets Content-Length from the body, including 0 for an empty body.
  message.prepare_payload();

  if (auto kept = take_idle(*state, request.method)) {
    auto sent = co_await send(*state, *kept, message);
    if (sent) {
      TLOG_TRACE("{} {} -> {} (kept connection)", std::string(http::to_string(request.method)), request.target,
                 kept->status);
      co_return std::move(kept);
    }
    // A slow server is not a closed connection: waiting again on a new one would only double the wait.
    if (sent.error().kind == ErrorKind::Timeout) {
      co_return std::unexpected(sent.error());
    }
    TLOG_DEBUG("a kept connection to {} failed ({}); opening a new one", state->config.host, sent.error().text());
  }

  auto exchange = std::make_unique<Exchange>(state->io, *state->tls);
  auto connected = co_await connect(*state, *exchange);
  if (!connected) {
    co_return std::unexpected(connected.error());
  }
  auto sent = co_await send(*state, *exchange, message);
  if (!sent) {
    co_return std::unexpected(sent.error());
  }
  TLOG_TRACE("{} {} -> {}", std::string(http::to_string(request.method)), request.target, exchange->status);
  co_return std::move(exchange);
}

// Opens the exchange; after a 401 with an exec plugin, runs the plugin again once.
asio::awaitable<std::expected<std::unique_ptr<Exchange>, ApiError>> exchange_with_retry(
    std::shared_ptr<ClientState> state, const Request& request) {
  auto exchange = co_await exchange_once(state, request);
  // `forget_credential` returns true only for exec plugins, so other credentials never retry. The
  // first exchange and its connection are dropped, and a second 401 is returned as it is.
  if (exchange && (*exchange)->status == 401 && state->authenticator.forget_credential()) {
    TLOG_DEBUG("401 from {}: running the exec plugin again", state->config.host);
    exchange = co_await exchange_once(state, request);
  }
  co_return exchange;
}

asio::awaitable<ApiError> answer_error(const std::shared_ptr<ClientState>& state, Exchange& exchange) {
  auto body = co_await read_body(exchange, MAX_ERROR_BODY, state->options.read_timeout, *state);
  // If the body cannot be read, the error is built from the status and reason with an empty body.
  auto error = status_error(exchange.status, exchange.reason, body ? *body : std::string{});
  error.retry_after = retry_after_seconds(exchange.parser->get()[http::field::retry_after]);
  co_return error;
}

}  // namespace

ClientState::ClientState(asio::io_context& io_context, ClientConfig client_config, ClientOptions client_options,
                         std::shared_ptr<asio::ssl::context> tls_context)
    : io(io_context),
      config(std::move(client_config)),
      options(client_options),
      tls(std::move(tls_context)),
      authenticator(config.auth, options.exec_time_limit),
      server_name(config.tls_server_name.empty() ? config.host : config.tls_server_name),
      host_header(config.host.find(':') != std::string::npos ? fmt::format("[{}]:{}", config.host, config.port)
                                                             : fmt::format("{}:{}", config.host, config.port)) {}

Exchange::Exchange(asio::io_context& io, asio::ssl::context& tls) : stream(io, tls) {}

namespace {

// Some bytes of the body into [data, data + size): their count, 0 at the end of the body.
asio::awaitable<std::expected<std::size_t, ApiError>> read_body_into(Exchange& exchange, char* data, std::size_t size,
                                                                    std::chrono::milliseconds idle_timeout,
                                                                    const ClientState& state) {
  // The body points into caller memory: `data` and `size` are set before each read, and `size`
  // afterwards is the room left, so the bytes written are the difference. Example: size 8192 with
  // 5000 left gives 3192.
  auto& parser = *exchange.parser;
  auto& socket = beast::get_lowest_layer(exchange.stream);
  while (!parser.is_done()) {
    parser.get().body().data = data;
    parser.get().body().size = size;
    socket.expires_after(idle_timeout);
    auto [ec, n] = co_await http::async_read_some(exchange.stream, exchange.buffer, parser, use_tuple);
    // need_buffer only means the given room is full, which is a normal way for a read to end.
    if (ec == http::error::need_buffer) {
      ec = {};
    }
    const std::size_t got = size - parser.get().body().size;
    if (got > 0) {
      co_return got;
    }
    // The peer closing before the parser is done means the answer was cut short.
    if (ec == http::error::end_of_stream || ec == asio::ssl::error::stream_truncated) {
      co_return std::unexpected(ApiError{ErrorKind::Connect, 0, {},
                                         fmt::format("{}:{}{} closed the connection in the middle of an answer",
                                                     state.config.host, state.config.port, through_proxy(state))});
    }
    if (ec) {
      co_return std::unexpected(transport_error(state, ec, "reading from"));
    }
  }
  // Zero is returned only once the parser is done, which marks the end of the body.
  co_return std::size_t{0};
}

}  // namespace

asio::awaitable<std::expected<std::size_t, ApiError>> read_body_some(Exchange& exchange,
                                                                    std::chrono::milliseconds idle_timeout,
                                                                    const ClientState& state) {
  // Each call overwrites `exchange.chunk`, so the caller must use those bytes before calling
  // again.
  co_return co_await read_body_into(exchange, exchange.chunk.data(), exchange.chunk.size(), idle_timeout, state);
}

asio::awaitable<std::expected<std::string, ApiError>> read_body(Exchange& exchange, std::size_t limit,
                                                               std::chrono::milliseconds idle_timeout,
                                                               const ClientState& state) {
  // The body is read straight into the text (a list page is large: no second copy), with room
  // beyond its end that lets a JSON parser pad it in place.
  constexpr std::size_t PARSER_PADDING = 64;
  constexpr std::size_t MIN_ROOM = 64 * 1024;
  std::string body;
  std::size_t filled = 0;
  std::optional<std::size_t> length;
  // A declared length within the limit reserves once, for the body, one more byte and the padding.
  // A larger or missing length grows the text while reading.
  if (const auto declared = exchange.parser->content_length(); declared && *declared <= limit) {
    length = static_cast<std::size_t>(*declared);
    body.reserve(*length + 1 + PARSER_PADDING);
  }
  for (;;) {
    // Room past `filled` that is not needed for the padding, clamped at zero.
    const auto free_room = [&] { return body.capacity() - std::min(body.capacity(), filled + PARSER_PADDING); };
    // A body of known length has its room already; any other grows as a text does.
    if (free_room() < MIN_ROOM && (!length || filled + free_room() <= *length)) {
      body.reserve(std::max(filled + MIN_ROOM + PARSER_PADDING, 2 * body.capacity()));
    }
    // One byte beyond the limit tells a body that is too large.
    const std::size_t room = limit - filled < free_room() ? limit - filled + 1 : free_room();
    // The bytes past `filled` are written by the read before anything reads them.
    body.resize_and_overwrite(filled + room, [](char*, std::size_t size) { return size; });
    auto got = co_await read_body_into(exchange, body.data() + filled, room, idle_timeout, state);
    if (!got) {
      co_return std::unexpected(got.error());
    }
    filled += *got;
    // Shrinks back to the bytes actually read, so the text's size always equals `filled` between
    // reads.
    body.resize(filled);
    if (*got == 0) {
      co_return body;
    }
    if (filled > limit) {
      co_return std::unexpected(ApiError{ErrorKind::Protocol, 0, {}, "the answer is larger than the client accepts"});
    }
  }
}

asio::awaitable<std::expected<WrittenAnswer, ApiError>> perform_with_warnings(std::shared_ptr<ClientState> state,
                                                                             Request request) {
  auto exchange = co_await exchange_with_retry(state, request);
  if (!exchange) {
    co_return std::unexpected(exchange.error());
  }
  // On a status outside 2xx, the error body is read and the connection is not kept.
  if ((*exchange)->status / 100 != 2) {
    co_return std::unexpected(co_await answer_error(state, **exchange));
  }
  auto body = co_await read_body(**exchange, state->options.max_body_bytes, state->options.read_timeout, *state);
  if (!body) co_return std::unexpected(body.error());
  // Warnings are moved out before the exchange goes back to the pool.
  WrittenAnswer answer{std::move(*body), std::move((*exchange)->warnings)};
  // `read_body` returned only after a zero-byte read, so the parser is done and `keep_idle` can
  // accept the connection.
  keep_idle(*state, std::move(*exchange));
  co_return answer;
}

asio::awaitable<std::expected<std::string, ApiError>> perform(std::shared_ptr<ClientState> state, Request request) {
  auto answer = co_await perform_with_warnings(std::move(state), std::move(request));
  if (!answer) co_return std::unexpected(answer.error());
  co_return std::move(answer->body);
}

asio::awaitable<std::expected<std::unique_ptr<Exchange>, ApiError>> open_stream(std::shared_ptr<ClientState> state,
                                                                              Request request) {
  auto exchange = co_await exchange_with_retry(state, request);
  if (!exchange) {
    co_return std::unexpected(exchange.error());
  }
  if ((*exchange)->status / 100 != 2) {
    co_return std::unexpected(co_await answer_error(state, **exchange));
  }
  // The body is left unread for the caller; this connection never returns to the pool here.
  co_return std::move(*exchange);
}

}  // namespace kube::detail
