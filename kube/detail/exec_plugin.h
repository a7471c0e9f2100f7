#pragma once

// Runs a client-go credential plugin without blocking the worker: its standard output is
// read through an asynchronous pipe. Neither its output nor its environment is logged or
// put in an error text.

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "kube/api_error.h"
#include "kube/client_config.h"

namespace kube::detail {

struct ExecCredential {
  std::string token;
  std::optional<std::chrono::system_clock::time_point> expiration;
};

boost::asio::awaitable<std::expected<ExecCredential, ApiError>> run_exec_plugin(const ExecAuth& auth,
                                                                               std::chrono::milliseconds time_limit);

// Reads an ExecCredential of the given apiVersion (exposed for tests of malformed output).
std::expected<ExecCredential, std::string> parse_exec_credential(std::string_view json,
                                                                 std::string_view api_version);

}  // namespace kube::detail
