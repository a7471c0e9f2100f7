#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "kube/api_error.h"
#include "kube/client_config.h"

namespace kube::detail {

// Asks the proxy, already connected on `stream`, for a tunnel to host:port with an HTTP
// CONNECT request (Basic credentials when the proxy URL has them). TLS then runs inside.
boost::asio::awaitable<std::expected<void, ApiError>> open_tunnel(boost::beast::tcp_stream& stream,
                                                                 const ProxyConfig& proxy, const std::string& host,
                                                                 std::uint16_t port);

}  // namespace kube::detail
