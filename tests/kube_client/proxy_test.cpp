#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "kube/base64.h"
#include "kube/no_proxy.h"
#include "server_fixture.h"

namespace kube_client_tests {
namespace {

using tcp = asio::ip::tcp;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// A minimal HTTP CONNECT proxy on loopback, optionally demanding Basic credentials.
class ConnectProxy {
 public:
  explicit ConnectProxy(std::string credentials) : credentials_(std::move(credentials)) {
    acceptor_.open(tcp::v4());
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    asio::co_spawn(io_, accept(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ConnectProxy() {
    io_.stop();
    thread_.join();
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  int tunnels() const { return tunnels_; }
  std::string last_target() const {
    const std::lock_guard lock(mutex_);
    return last_target_;
  }

 private:
  asio::awaitable<void> accept() {
    for (;;) {
      auto [ec, socket] = co_await acceptor_.async_accept(use_tuple);
      if (ec) {
        co_return;
      }
      asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
  }

  static asio::awaitable<void> pump(tcp::socket& from, tcp::socket& to) {
    std::array<char, 16384> buffer;
    for (;;) {
      auto [read_error, n] = co_await from.async_read_some(asio::buffer(buffer), use_tuple);
      if (read_error) {
        break;
      }
      auto [write_error, written] = co_await asio::async_write(to, asio::buffer(buffer.data(), n), use_tuple);
      if (write_error) {
        break;
      }
    }
    boost::system::error_code ignored;
    to.shutdown(tcp::socket::shutdown_send, ignored);
  }

  asio::awaitable<void> serve(tcp::socket client) {
    asio::streambuf head;
    auto [ec, n] = co_await asio::async_read_until(client, head, "\r\n\r\n", use_tuple);
    if (ec) {
      co_return;
    }
    std::string request(asio::buffers_begin(head.data()), asio::buffers_begin(head.data()) + n);
    const auto target_begin = request.find(' ') + 1;
    const std::string target = request.substr(target_begin, request.find(' ', target_begin) - target_begin);
    {
      const std::lock_guard lock(mutex_);
      last_target_ = target;
    }
    const bool authorised =
        credentials_.empty() ||
        request.find("Proxy-Authorization: Basic " + kube::base64_encode(credentials_) + "\r\n") != std::string::npos;
    if (!request.starts_with("CONNECT ") || !authorised) {
      const std::string refusal = "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n";
      co_await asio::async_write(client, asio::buffer(refusal), use_tuple);
      co_return;
    }
    const auto colon = target.rfind(':');
    tcp::socket upstream(io_);
    auto [connect_error] = co_await upstream.async_connect(
        {asio::ip::make_address(target.substr(0, colon)),
         static_cast<std::uint16_t>(std::stoi(target.substr(colon + 1)))},
        use_tuple);
    if (connect_error) {
      co_return;
    }
    ++tunnels_;
    const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
    co_await asio::async_write(client, asio::buffer(established), use_tuple);
    auto shared_client = std::make_shared<tcp::socket>(std::move(client));
    auto shared_upstream = std::make_shared<tcp::socket>(std::move(upstream));
    asio::co_spawn(io_, [shared_client, shared_upstream]() { return pump(*shared_client, *shared_upstream); },
                   asio::detached);
    co_await pump(*shared_upstream, *shared_client);
  }

  std::string credentials_;
  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  std::thread thread_;
  std::atomic<int> tunnels_{0};
  mutable std::mutex mutex_;
  std::string last_target_;
};

using ProxyTest = ServerTest;

TEST_F(ProxyTest, TunnelsThroughConnectProxyWithAndWithoutCredentials) {
  struct Case {
    const char* name;
    std::string required;  // what the proxy demands
    std::string given;     // user:password in the proxy URL
    bool from_environment;
    bool accepted;
  };
  const Case cases[] = {
      {"open proxy", "", "", false, true},
      {"credentials", "me:pa:ss", "me:pa%3Ass", false, true},
      {"credentials from HTTPS_PROXY", "me:pw", "me:pw", true, true},
      {"missing credentials", "me:pw", "", false, false},
      {"wrong credentials", "me:pw", "me:S3CR3T", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectProxy proxy(c.required);
    const std::string url =
        fmt::format("http://{}127.0.0.1:{}", c.given.empty() ? "" : c.given + "@", proxy.port());
    kube::ClientConfig client_config;
    if (c.from_environment) {
      ::setenv("HTTPS_PROXY", url.c_str(), 1);
      client_config = config();
      ::unsetenv("HTTPS_PROXY");
    } else {
      client_config = config();
      client_config.proxy = kube::ProxyConfig{"127.0.0.1", proxy.port(), {}, {}};
      if (const auto colon = c.given.find(':'); colon != std::string::npos) {
        client_config.proxy->username = c.given.substr(0, colon);
        client_config.proxy->password = c.given == "me:pa%3Ass" ? "pa:ss" : c.given.substr(colon + 1);
      }
    }
    ASSERT_TRUE(client_config.proxy.has_value());
    auto client = make_client(client_config);
    auto answer = run(client.get("/api/v1/namespaces"));
    EXPECT_EQ(proxy.last_target(), fmt::format("127.0.0.1:{}", server->port()));
    if (c.accepted) {
      EXPECT_TRUE(answer.has_value()) << answer.error().text();
      EXPECT_EQ(proxy.tunnels(), 1);
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().kind, kube::ErrorKind::Proxy);
      EXPECT_EQ(answer.error().code, 407);
      EXPECT_EQ(answer.error().text().find("S3CR3T"), std::string::npos) << answer.error().text();
      EXPECT_EQ(proxy.tunnels(), 0);
    }
  }
}

TEST(NoProxy, MatchesHostsDomainsAddressesBlocksAndPorts) {
  struct Case {
    const char* no_proxy;
    const char* host;
    std::uint16_t port;
    bool direct;
  };
  const Case cases[] = {
      {"example.com", "example.com", 443, true},
      {"example.com", "api.example.com", 443, true},
      {"example.com", "badexample.com", 443, false},
      {".example.com", "api.example.com", 443, true},
      {".example.com", "example.com", 443, false},
      {"*.example.com", "api.example.com", 443, true},
      {"*.example.com", "example.com", 443, false},
      {" Other.org , EXAMPLE.com ", "Api.Example.COM", 443, true},
      {"example.com:6443", "api.example.com", 6443, true},
      {"example.com:6443", "api.example.com", 443, false},
      {"10.1.2.3", "10.1.2.3", 443, true},
      {"10.1.2.3", "10.1.2.4", 443, false},
      {"10.1.2.3:6443", "10.1.2.3", 443, false},
      {"10.0.0.0/8", "10.200.0.1", 443, true},
      {"10.0.0.0/8", "11.0.0.1", 443, false},
      {"10.0.0.0/8", "ten.example.com", 443, false},
      {"fd00::/8", "fd12::1", 443, true},
      {"fd00::/8", "fe80::1", 443, false},
      {"[fd12::1]:6443", "fd12::1", 6443, true},
      {"fd12::1", "fd12:0::1", 443, true},
      {"*", "anything.example", 443, true},
      {"", "example.com", 443, false},
      {",,", "example.com", 443, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} / {}:{}", c.no_proxy, c.host, c.port));
    EXPECT_EQ(kube::bypasses_proxy(c.no_proxy, c.host, c.port), c.direct);
  }
}

// With HTTPS_PROXY set, a server that NO_PROXY names is reached directly; one it does not
// name goes through the proxy, and a failure there names the proxy, never its credentials.
TEST_F(ProxyTest, NoProxyFromTheEnvironmentGoesDirect) {
  std::uint16_t dead_port = 0;
  {
    tcp::acceptor closed(io, {asio::ip::make_address("127.0.0.1"), 0});
    dead_port = closed.local_endpoint().port();
  }
  struct Case {
    const char* variable;
    std::string value;
    bool direct;
  };
  const Case cases[] = {
      {"NO_PROXY", "127.0.0.0/8", true},
      {"NO_PROXY", fmt::format("example.com, 127.0.0.1:{}", server->port()), true},
      {"no_proxy", "*", true},
      {"NO_PROXY", "127.0.0.1:1", false},
      {"NO_PROXY", "", false},
  };
  ::setenv("HTTPS_PROXY", fmt::format("http://me:S3CR3T@127.0.0.1:{}", dead_port).c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}={}", c.variable, c.value));
    ::setenv(c.variable, c.value.c_str(), 1);
    const auto client_config = config();
    ::unsetenv(c.variable);
    EXPECT_EQ(client_config.proxy.has_value(), !c.direct);
    auto client = make_client(client_config);
    auto answer = run(client.get("/api/v1/namespaces"));
    if (c.direct) {
      EXPECT_TRUE(answer.has_value()) << answer.error().text();
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_NE(answer.error().text().find(fmt::format("proxy 127.0.0.1:{}: ", dead_port)), std::string::npos)
          << answer.error().text();
      EXPECT_EQ(answer.error().text().find("S3CR3T"), std::string::npos) << answer.error().text();
    }
  }
  ::unsetenv("HTTPS_PROXY");
}

}  // namespace
}  // namespace kube_client_tests
