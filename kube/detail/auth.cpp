/*
 * Builds the Authorization header value for each request from one of four credential kinds held in
 * `config_`, or none. A token file is read again only when its modification time or size differs
 * from the last read, and the trimmed text is kept in `file_token_`. An exec plugin's token is
 * cached in `cached_`; concurrent callers that find no usable token share a single plugin run
 * through `running_`, whose timer is cancelled to wake them. `forget_credential` drops the cached
 * plugin token so the next `authorization` call runs the plugin again.
 */
#include "kube/detail/auth.h"

#include <fstream>
#include <sstream>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "kube/base64.h"
#include "kube/detail/control_characters.h"
#include "log/log.h"

namespace kube::detail {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "kube::auth";
// The size cap is checked only when the file is about to be read again, before any byte of it is
// read.
constexpr std::uintmax_t MAX_TOKEN_FILE = 1u << 20;

// A token that expires within this margin is refreshed before use.
constexpr auto EXPIRY_MARGIN = std::chrono::seconds(10);

// Strips spaces, tabs, CR and LF from both ends; text made only of these gives an empty string.
// Example: "  abc\n" has begin 2 and end 4, so substr(2, 3) gives "abc".
std::string trimmed(std::string text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) {
    return {};
  }
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// The header for a bearer token, refused when the token could not stand in a header; the
// error names where the token came from, never the token.
std::expected<std::optional<std::string>, ApiError> bearer(std::string_view token, std::string_view source) {
  if (holds_control_character(token)) {
    return std::unexpected(
        ApiError{ErrorKind::Credentials, 0, {}, fmt::format("the token from {} holds control characters", source)});
  }
  return std::optional<std::string>(fmt::format("Bearer {}", token));
}

}  // namespace

// One plugin run that concurrent requests share; `done` is cancelled when it finishes.
struct Authenticator::PluginRun {
  // The timer expires at the largest time point, so a wait on it ends only when the run's owner
  // cancels it.
  explicit PluginRun(const asio::any_io_executor& executor) : done(executor, asio::steady_timer::time_point::max()) {}
  asio::steady_timer done;
  std::optional<std::expected<ExecCredential, ApiError>> result;
};

Authenticator::Authenticator(AuthConfig config, std::chrono::milliseconds exec_time_limit)
    : config_(std::move(config)), exec_time_limit_(exec_time_limit) {}

std::expected<std::optional<std::string>, ApiError> Authenticator::file_token() {
  const auto& path = std::get<TokenFileAuth>(config_).path;
  auto fail = [&](std::string_view why) {
    return std::unexpected(
        ApiError{ErrorKind::Credentials, 0, {}, fmt::format("cannot read token file {}: {}", path.string(), why)});
  };
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) {
    return fail(ec.message());
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    return fail(ec.message());
  }
  // The first call always reads. After that, the file is read again only when its time or size
  // changed, so a rewrite that keeps both keeps the old token.
  if (!file_time_ || *file_time_ != time || file_size_ != size) {
    if (size > MAX_TOKEN_FILE) {
      return fail("file too large");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
      return fail("read error");
    }
    file_token_ = trimmed(buffer.str());
    file_time_ = time;
    file_size_ = size;
    TLOG_DEBUG("token file {} read", path.string());
  }
  // A file that is empty after trimming fails on every call, because the cached empty text is kept
  // until the file changes.
  if (file_token_.empty()) {
    return fail("the file is empty");
  }
  return bearer(file_token_, fmt::format("token file {}", path.string()));
}

asio::awaitable<std::expected<std::optional<std::string>, ApiError>> Authenticator::plugin_token(const ExecAuth& exec) {
  for (;;) {
    // A token with no expiration is used until `forget_credential`; otherwise it must outlive now
    // plus the margin. Example: an expiration of 12:00:00 checked at 11:59:51 gives 12:00:01,
    // which is not earlier, so the plugin runs again.
    if (cached_ && (!cached_->expiration || std::chrono::system_clock::now() + EXPIRY_MARGIN < *cached_->expiration)) {
      co_return std::optional<std::string>("Bearer " + cached_->token);
    }
    cached_.reset();
    if (running_) {
      // The local copy keeps the run alive after its owner resets `running_`.
      auto run = running_;
      co_await run->done.async_wait(asio::as_tuple(asio::use_awaitable));
      if (run->result) {
        if (!*run->result) {
          co_return std::unexpected(run->result->error());
        }
        co_return std::optional<std::string>("Bearer " + (*run->result)->token);
      }
      // No result means the owning coroutine ended without setting one, for instance when it was
      // destroyed while the plugin ran.
      continue;  // the run was abandoned: look again
    }
    auto run = std::make_shared<PluginRun>(co_await asio::this_coro::executor);
    running_ = run;
    // However this coroutine ends, waiters wake and the slot frees.
    struct Finish {
      Authenticator& self;
      std::shared_ptr<PluginRun> run;
      // The slot is freed only if it still holds this run, so a newer run is never cleared by an
      // older one.
      ~Finish() {
        if (self.running_ == run) {
          self.running_.reset();
        }
        run->done.cancel();
      }
    } finish{*this, run};
    TLOG_DEBUG("running exec plugin \"{}\"", exec.config.command);
    auto credential = co_await run_exec_plugin(exec, exec_time_limit_);
    if (!credential) {
      TLOG_DEBUG("exec plugin \"{}\" failed", exec.config.command);
      // The result is stored before `finish` cancels the timer, so every waiter that wakes finds
      // it.
      run->result = std::unexpected(credential.error());
      co_return std::unexpected(credential.error());
    }
    // A token that is already expired is still used once: the server has the last word.
    std::optional<std::string> header("Bearer " + credential->token);
    cached_ = *credential;
    run->result = std::move(*credential);
    co_return header;
  }
}

asio::awaitable<std::expected<std::optional<std::string>, ApiError>> Authenticator::authorization() {
  if (const auto* token = std::get_if<TokenAuth>(&config_)) {
    co_return bearer(token->token, "the kubeconfig");
  }
  if (std::holds_alternative<TokenFileAuth>(config_)) {
    co_return file_token();
  }
  if (const auto* basic = std::get_if<BasicAuth>(&config_)) {
    // Basic credentials are base64 of "username:password" and are not checked for control
    // characters.
    co_return std::optional<std::string>("Basic " + base64_encode(basic->username + ":" + basic->password));
  }
  if (const auto* exec = std::get_if<ExecAuth>(&config_)) {
    co_return co_await plugin_token(*exec);
  }
  co_return std::optional<std::string>{};
}

bool Authenticator::forget_credential() {
  if (!std::holds_alternative<ExecAuth>(config_)) {
    return false;
  }
  // Only the cache is dropped; a plugin run already in progress is left alone.
  cached_.reset();
  return true;
}

}  // namespace kube::detail
