#pragma once

// A write to the test API server through its API, as a user's kubectl makes it beside the
// program (not through the store), for suites that watch the program follow such a change.

#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "api_server/api_server.h"
#include "kube/client.h"
#include "kube/client_config.h"

namespace app_test {

// POST of `json` to `path` with the server's certificate context, run to its end: the answer's
// body, or the error.
inline kube::Client::Result post_to_api(const test_api::ApiServer& server, std::string path, std::string json) {
  auto config = kube::load_client_config(server.kubeconfig_path(), "tirzo-test-cert", "tirzo-test", "tirzo-test-cert");
  if (!config) return std::unexpected(kube::ApiError{kube::ErrorKind::Credentials, 0, {}, config.error().message});
  boost::asio::io_context io;
  auto client = kube::Client::create(io, std::move(*config));
  if (!client) return std::unexpected(kube::ApiError{kube::ErrorKind::Tls, 0, {}, client.error().message});
  auto answer = boost::asio::co_spawn(io, client->create(std::move(path), std::move(json)), boost::asio::use_future);
  io.run();
  client->close_idle_connections();
  return answer.get();
}

}  // namespace app_test
