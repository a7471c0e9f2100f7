#pragma once

// The Authorization header of each request: a static token, a token file re-read when it
// changes, Basic credentials, or an exec plugin's token cached until it expires. Used on
// one io_context thread.

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "kube/api_error.h"
#include "kube/client_config.h"
#include "kube/detail/exec_plugin.h"

namespace kube::detail {

class Authenticator {
 public:
  Authenticator(AuthConfig config, std::chrono::milliseconds exec_time_limit);

  // The header value, nothing for anonymous requests.
  boost::asio::awaitable<std::expected<std::optional<std::string>, ApiError>> authorization();

  // After a 401: drops a cached plugin token. True when running the plugin again may help.
  bool forget_credential();

 private:
  struct PluginRun;

  std::expected<std::optional<std::string>, ApiError> file_token();
  boost::asio::awaitable<std::expected<std::optional<std::string>, ApiError>> plugin_token(const ExecAuth& exec);

  AuthConfig config_;
  std::chrono::milliseconds exec_time_limit_;

  std::optional<std::filesystem::file_time_type> file_time_;
  std::uintmax_t file_size_ = 0;
  std::string file_token_;

  std::optional<ExecCredential> cached_;
  std::shared_ptr<PluginRun> running_;
};

}  // namespace kube::detail
