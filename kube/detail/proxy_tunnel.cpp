/*
 * Opens an HTTP CONNECT tunnel through a proxy on an already connected TCP stream. It writes one
 * CONNECT request for the target authority, reads only the proxy's answer header, and accepts the
 * tunnel only on a 2xx status with no extra bytes buffered. Each failure becomes an ApiError of
 * kind Proxy that names the proxy's host and port, and a refusal also carries the proxy's status
 * code.
 */
#include "kube/detail/proxy_tunnel.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>

#include "kube/base64.h"

namespace kube::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

asio::awaitable<std::expected<void, ApiError>> open_tunnel(beast::tcp_stream& stream, const ProxyConfig& proxy,
                                                          const std::string& host, std::uint16_t port) {
  constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
  // An IPv6 literal contains colons and must be bracketed in an authority: host ::1 with port 6443
  // gives [::1]:6443, while host kube gives kube:6443.
  const std::string authority =
      host.find(':') != std::string::npos ? fmt::format("[{}]:{}", host, port) : fmt::format("{}:{}", host, port);
  http::request<http::empty_body> request{http::verb::connect, authority, 11};
  request.set(http::field::host, authority);
  // Credentials are sent when either part is non-empty, so a username with an empty password still
  // yields a Basic header.
  if (!proxy.username.empty() || !proxy.password.empty()) {
    request.set(http::field::proxy_authorization, "Basic " + base64_encode(proxy.username + ":" + proxy.password));
  }
  auto [write_error, written] = co_await http::async_write(stream, request, use_tuple);
  if (write_error) {
    co_return std::unexpected(ApiError{ErrorKind::Proxy, 0, {},
                                       fmt::format("proxy {}:{}: {}", proxy.host, proxy.port, write_error.message())});
  }
  beast::flat_buffer buffer;
  http::response_parser<http::empty_body> parser;
  parser.skip(true);  // a CONNECT answer has no body: the tunnel follows
  auto [read_error, read] = co_await http::async_read_header(stream, buffer, parser, use_tuple);
  if (read_error) {
    co_return std::unexpected(ApiError{ErrorKind::Proxy, 0, {},
                                       fmt::format("proxy {}:{}: {}", proxy.host, proxy.port, read_error.message())});
  }
  const auto& response = parser.get();
  // Only a 2xx status opens the tunnel; a 407, for example, yields an error whose status field is
  // 407.
  if (response.result_int() / 100 != 2) {
    co_return std::unexpected(ApiError{ErrorKind::Proxy, static_cast<int>(response.result_int()), {},
                                       fmt::format("proxy {}:{} refused the tunnel: {} {}", proxy.host, proxy.port,
                                                   response.result_int(), std::string(response.reason()))});
  }
  // Bytes read past the header would belong to the tunnel itself, but they sit in this local
  // buffer, which is dropped on return, so any leftover is refused rather than silently lost.
  if (buffer.size() != 0) {
    co_return std::unexpected(
        ApiError{ErrorKind::Proxy, 0, {}, fmt::format("proxy {}:{} sent data before the tunnel", proxy.host, proxy.port)});
  }
  co_return std::expected<void, ApiError>{};
}

}  // namespace kube::detail
