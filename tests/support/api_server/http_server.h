#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api_server/api_server.h"

namespace test_api {

class Api;
class Store;
struct Certificates;

// HTTPS on 127.0.0.1 with Beast: authentication, request recording, fault injection and the
// streaming of watches and logs. Runs one thread of its own.
class HttpServer {
 public:
  HttpServer(Api& api, Store& store, const Certificates& certificates, std::string token,
             std::chrono::milliseconds bookmark_interval);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void listen(std::uint16_t port);  // throws std::runtime_error when the port cannot be bound
  std::uint16_t port() const;
  void stop();
  void restart();
  void reset_connections();
  int connections_accepted() const;

  void fail_next(int status, int count, std::string path_prefix, ApiServer::Requests requests);
  void set_delay(std::chrono::milliseconds delay);
  void set_watch_fault(ApiServer::WatchFault fault, int status);
  std::vector<RecordedRequest> requests() const;
  void clear_requests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_api
