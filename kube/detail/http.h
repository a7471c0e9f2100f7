#pragma once

// One HTTPS exchange with the API server over Beast: connect (directly or through a
// CONNECT proxy), TLS handshake with verification, request, answer. Included only by the
// client's own sources.

#include <array>
#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "kube/api_error.h"
#include "kube/client.h"
#include "kube/client_config.h"
#include "kube/detail/auth.h"

namespace kube::detail {

struct Exchange;

struct ClientState {
  ClientState(boost::asio::io_context& io, ClientConfig config, ClientOptions options,
              std::shared_ptr<boost::asio::ssl::context> tls);

  boost::asio::io_context& io;
  ClientConfig config;
  ClientOptions options;
  std::shared_ptr<boost::asio::ssl::context> tls;
  Authenticator authenticator;
  std::string server_name;  // SNI and the name the certificate must carry
  std::string host_header;

  // Connections whose last answer was read to its end, kept for the next GET; the latest last.
  struct IdleConnection {
    std::unique_ptr<Exchange> exchange;
    std::chrono::steady_clock::time_point since;
  };
  std::vector<IdleConnection> idle;
};

struct Request {
  boost::beast::http::verb method = boost::beast::http::verb::get;
  std::string target;  // path below the server's base path, with its query
  std::string content_type;
  std::string body;
};

struct Response {
  int status = 0;
  std::string body;
};

// An answer being read: its connection, parser and status. The body is read in pieces.
struct Exchange {
  explicit Exchange(boost::asio::io_context& io, boost::asio::ssl::context& tls);

  boost::beast::ssl_stream<boost::beast::tcp_stream> stream;
  boost::beast::flat_buffer buffer;
  std::optional<boost::beast::http::response_parser<boost::beast::http::buffer_body>> parser;
  std::array<char, 64 * 1024> chunk{};
  int status = 0;
  std::string reason;
  // The texts of the answer's Warning headers (code 299).
  std::vector<std::string> warnings;
};

// Connects (or takes a kept connection, for a GET), authenticates, sends and reads the answer's header.
boost::asio::awaitable<std::expected<std::unique_ptr<Exchange>, ApiError>> start_exchange(
    std::shared_ptr<ClientState> state, const Request& request);

// Some bytes of the body into exchange.chunk: their count, 0 at the end of the body. Each
// read waits at most `idle_timeout`.
boost::asio::awaitable<std::expected<std::size_t, ApiError>> read_body_some(Exchange& exchange,
                                                                           std::chrono::milliseconds idle_timeout,
                                                                           const ClientState& state);

// The whole body, at most `limit` bytes.
boost::asio::awaitable<std::expected<std::string, ApiError>> read_body(Exchange& exchange, std::size_t limit,
                                                                      std::chrono::milliseconds idle_timeout,
                                                                      const ClientState& state);

// start_exchange and read_body, with one exec plugin re-run on 401; a non-success status
// becomes the ApiError of its Status.
boost::asio::awaitable<std::expected<std::string, ApiError>> perform(std::shared_ptr<ClientState> state,
                                                                    Request request);

// perform, with the warnings the answer carried.
boost::asio::awaitable<std::expected<WrittenAnswer, ApiError>> perform_with_warnings(std::shared_ptr<ClientState> state,
                                                                                   Request request);

// start_exchange with the 401 retry; a non-success status becomes an ApiError.
boost::asio::awaitable<std::expected<std::unique_ptr<Exchange>, ApiError>> open_stream(
    std::shared_ptr<ClientState> state, Request request);

}  // namespace kube::detail
