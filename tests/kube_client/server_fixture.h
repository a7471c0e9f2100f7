#pragma once

// A fresh test API server per test, and an io_context to run the client on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include "api_server/api_server.h"
#include "kube/client.h"
#include "kube/client_config.h"

namespace kube_client_tests {

namespace asio = boost::asio;

inline std::string pod_json(std::string_view name, std::string_view ns = "default", std::string_view app = "web") {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"{}","labels":{{"app":"{}"}}}},)"
      R"("spec":{{"containers":[{{"name":"main","image":"nginx"}}]}}}})",
      name, ns, app);
}

// Waits for a condition another thread brings about; the deadline only keeps a broken
// test from hanging.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {"HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy"}) {
      ::unsetenv(variable);
    }
    server = test_api::ApiServer::start(server_options());
  }

  virtual test_api::ServerOptions server_options() { return {}; }

  kube::ClientConfig config(const std::string& user = "tirzo-test-token") {
    auto resolved = kube::load_client_config(server->kubeconfig_path(), "tirzo-test-cert", "tirzo-test", user);
    EXPECT_TRUE(resolved.has_value()) << resolved.error().message;
    return resolved.value_or(kube::ClientConfig{});
  }

  kube::Client make_client(kube::ClientConfig client_config, kube::ClientOptions options = {}) {
    auto client = kube::Client::create(io, std::move(client_config), options);
    EXPECT_TRUE(client.has_value()) << client.error().message;
    return std::move(client.value());
  }

  // Runs one request to its end on this thread.
  template <typename T>
  T run(asio::awaitable<T> task) {
    auto future = asio::co_spawn(io, std::move(task), asio::use_future);
    io.restart();
    io.run();
    return future.get();
  }

  asio::io_context io;
  std::unique_ptr<test_api::ApiServer> server;
};

// Runs an io_context on its own thread until destroyed.
class IoThread {
 public:
  // A context stopped by an earlier IoThread runs again.
  explicit IoThread(asio::io_context& io) : io_(io), guard_(io.get_executor()), thread_([this] {
    io_.restart();
    io_.run();
  }) {}
  ~IoThread() {
    guard_.reset();
    io_.stop();
    thread_.join();
  }
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

 private:
  asio::io_context& io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::thread thread_;
};

}  // namespace kube_client_tests
