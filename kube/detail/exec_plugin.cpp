/*
 * Runs an exec credential plugin and turns its standard output into a token with an optional
 * expiration. The plugin is started with `posix_spawnp` as leader of its own process group, with
 * standard input from /dev/null, the parent's environment overlaid with its own variables and
 * KUBERNETES_EXEC_INFO, and standard output sent into a pipe that is read asynchronously. A
 * watchdog timer kills the whole group and cancels the read when the time limit passes. Once the
 * output is read, the child is reaped by polling `waitpid`. Timeout, read failure, signal and exit
 * code are then checked in that order before the output is parsed as an ExecCredential.
 */
#include "kube/detail/exec_plugin.h"

// GCC 12 pairs the aligned_alloc inside Asio's coroutine frame allocator with the frame's
// own operator delete and reports a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <simdjson.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json.hpp>
#include <fmt/format.h>

#include "kube/base64.h"
#include "kube/detail/control_characters.h"

// The parent's environment, walked to build the plugin's.
extern char** environ;

namespace kube::detail {
namespace {

namespace asio = boost::asio;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
// Cap on the plugin's standard output, 1 MiB.
constexpr std::size_t MAX_OUTPUT = 1u << 20;

ApiError failure(const ExecAuth& auth, std::string_view what) {
  return ApiError{ErrorKind::Credentials, 0, {}, fmt::format("exec plugin \"{}\" {}", auth.config.command, what)};
}

// The JSON of KUBERNETES_EXEC_INFO: `interactive` is always false, and the cluster block appears
// only when `provide_cluster_info` is set. Its optional members appear only when they are set. The
// CA, kept as PEM, is base64-encoded as the data field.
std::string exec_info(const ExecAuth& auth) {
  boost::json::object spec{{"interactive", false}};
  if (auth.config.provide_cluster_info) {
    boost::json::object cluster{{"server", auth.cluster.server}};
    if (!auth.cluster.tls_server_name.empty()) {
      cluster["tls-server-name"] = auth.cluster.tls_server_name;
    }
    if (auth.cluster.insecure_skip_tls_verify) {
      cluster["insecure-skip-tls-verify"] = true;
    }
    if (!auth.cluster.certificate_authority_data.empty()) {
      cluster["certificate-authority-data"] = base64_encode(auth.cluster.certificate_authority_data);
    }
    if (!auth.cluster.proxy_url.empty()) {
      cluster["proxy-url"] = auth.cluster.proxy_url;
    }
    spec["cluster"] = std::move(cluster);
  }
  const boost::json::object info{{"apiVersion", auth.config.api_version}, {"kind", "ExecCredential"},
                                 {"spec", std::move(spec)}};
  return boost::json::serialize(info);
}

// The parent's environment with the plugin's own variables set over it.
std::vector<std::string> plugin_environment(const ExecAuth& auth) {
  // The plugin's own variables come first in configured order, and KUBERNETES_EXEC_INFO comes
  // last.
  std::vector<std::pair<std::string, std::string>> overrides;
  for (const auto& var : auth.config.env) {
    overrides.emplace_back(var.name, var.value);
  }
  overrides.emplace_back("KUBERNETES_EXEC_INFO", exec_info(auth));
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // An entry without '=' gives npos to `substr`, so the whole entry is compared as the name.
    const auto name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : overrides) {
      replaced = replaced || key == name;
    }
    // A parent variable that any override names is left out, so it appears once, with the plugin's
    // value. Example: the parent has PATH=/bin and the plugin sets PATH, so only the plugin's PATH
    // is passed.
    if (!replaced) {
      env.emplace_back(text);
    }
  }
  for (const auto& [key, value] : overrides) {
    env.push_back(key + "=" + value);
  }
  return env;
}

// "2026-01-02T03:04:05Z", with optional fraction and a numeric offset in place of "Z".
std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text) {
  // Parses exactly `digits` characters at offset `at` of the whole text. It fails when they run
  // past the end or are not all consumed.
  auto number = [&](std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) {
      return false;
    }
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return ec == std::errc{} && end == text.data() + at + digits;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The fixed layout is YYYY-MM-DDTHH:MM:SS followed by a zone of at least one character, hence at
  // least 20 characters. The date and time separators sit at fixed offsets.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
      text[13] != ':' || text[16] != ':' || !number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) ||
      !number(11, 2, hour) || !number(14, 2, minute) || !number(17, 2, second)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // `ok()` rejects dates such as February 30. A second of 60 is accepted.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::size_t at = 19;
  // Fraction digits are skipped and not added, so the result has whole-second precision.
  if (text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
  }
  auto time = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
              std::chrono::seconds(second);
  const std::string_view zone = text.substr(at);
  // A positive offset means local time is ahead of UTC, so it is subtracted. Example:
  // "2026-01-02T03:04:05+02:00" becomes 01:04:05 UTC.
  if (zone != "Z" && zone != "z") {
    int offset_hours = 0, offset_minutes = 0;
    // The zone must be exactly "+HH:MM" or "-HH:MM". `number` takes offsets into the full text,
    // hence `at + 1` and `at + 4`.
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !number(at + 1, 2, offset_hours) ||
        !number(at + 4, 2, offset_minutes)) {
      return std::nullopt;
    }
    const auto offset = std::chrono::hours(offset_hours) + std::chrono::minutes(offset_minutes);
    time = zone[0] == '+' ? time - offset : time + offset;
  }
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(time);
}

// Reaps the plugin however the coroutine ends, with every process of its group, so no plugin
// outlives its request.
struct Child {
  pid_t pid = -1;
  // `-pid` addresses the plugin's process group, whose id equals its pid. The wait then reaps the
  // leader. Code that has already reaped the child sets `pid` to -1 so that nothing is killed
  // twice.
  ~Child() {
    if (pid > 0) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// The plugin leads a process group of its own, so that the time limit reaches whatever it
// started as well.
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    // A process group of 0 makes the child's group id equal to its own pid, which is what `-pid`
    // in the kills relies on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Each chunk is appended before the error is looked at, so bytes delivered together with
// end-of-file are kept. Passing the cap ends the read even while the plugin is still writing.
asio::awaitable<std::expected<std::string, std::string>> read_all(asio::posix::stream_descriptor& pipe) {
  std::string output;
  std::array<char, 8192> chunk;
  for (;;) {
    auto [ec, n] = co_await pipe.async_read_some(asio::buffer(chunk), use_tuple);
    output.append(chunk.data(), n);
    if (output.size() > MAX_OUTPUT) {
      co_return std::unexpected("wrote too much output");
    }
    if (ec == asio::error::eof) {
      co_return output;
    }
    if (ec) {
      co_return std::unexpected("output could not be read");
    }
    if (ec) {
      co_return std::unexpected("output could not be read");
    }
  }
}

}  // namespace

// Walks the root object once and ignores unknown members. In `status`, the token is refused if it
// holds control characters, and certificate fields are only noted, to explain a missing token. The
// apiVersion, kind and token are checked only after the whole walk, so member order does not
// matter.
std::expected<ExecCredential, std::string> parse_exec_credential(std::string_view json, std::string_view api_version) {
  simdjson::ondemand::parser parser;
  const simdjson::padded_string padded(json);
  simdjson::ondemand::document document;
  simdjson::ondemand::object root;
  if (parser.iterate(padded).get(document) != simdjson::SUCCESS || document.get_object().get(root) != simdjson::SUCCESS) {
    return std::unexpected("returned output that is not a JSON object");
  }
  std::string_view version;
  std::string_view kind;
  std::optional<std::string> token;
  std::string_view expiration;
  bool has_certificate = false;
  for (auto field : root) {
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
      return std::unexpected("returned malformed JSON");
    }
    if (key == "apiVersion") {
      if (field.value().get_string().get(version) != simdjson::SUCCESS) {
        return std::unexpected("returned an apiVersion that is not a text");
      }
    } else if (key == "kind") {
      if (field.value().get_string().get(kind) != simdjson::SUCCESS) {
        return std::unexpected("returned a kind that is not a text");
      }
    } else if (key == "status") {
      simdjson::ondemand::object status;
      if (field.value().get_object().get(status) != simdjson::SUCCESS) {
        return std::unexpected("returned a status that is not an object");
      }
      for (auto item : status) {
        std::string_view name;
        if (item.unescaped_key().get(name) != simdjson::SUCCESS) {
          return std::unexpected("returned malformed JSON");
        }
        std::string_view value;
        if (name == "token") {
          if (item.value().get_string().get(value) != simdjson::SUCCESS) {
            return std::unexpected("returned a token that is not a text");
          }
          if (holds_control_character(value)) {
            return std::unexpected("returned a token that holds control characters");
          }
          token = std::string(value);
        } else if (name == "expirationTimestamp") {
          if (item.value().get_string().get(expiration) != simdjson::SUCCESS) {
            return std::unexpected("returned an expirationTimestamp that is not a text");
          }
        } else if (name == "clientCertificateData" || name == "clientKeyData") {
          has_certificate = true;
        }
      }
    }
  }
  // The apiVersion must match the configured one exactly.
  if (version != api_version) {
    return std::unexpected(fmt::format("returned an apiVersion other than \"{}\"", api_version));
  }
  if (kind != "ExecCredential") {
    return std::unexpected("did not return an ExecCredential");
  }
  if (!token || token->empty()) {
    return std::unexpected(has_certificate ? "returned a client certificate, which is not supported; a token is needed"
                                           : "returned no token");
  }
  ExecCredential credential{std::move(*token), std::nullopt};
  // An absent or empty expirationTimestamp leaves no expiration, which the Authenticator treats as
  // a token that does not expire.
  if (!expiration.empty()) {
    credential.expiration = parse_rfc3339(expiration);
    if (!credential.expiration) {
      return std::unexpected("returned an expirationTimestamp that is not an RFC 3339 time");
    }
  }
  return credential;
}

asio::awaitable<std::expected<ExecCredential, ApiError>> run_exec_plugin(const ExecAuth& auth,
                                                                        std::chrono::milliseconds time_limit) {
  auto executor = co_await asio::this_coro::executor;

  // argv[0] is the command itself. The char pointers point into `args` and `env`, which outlive
  // the spawn call.
  std::vector<std::string> args{auth.config.command};
  args.insert(args.end(), auth.config.args.begin(), auth.config.args.end());
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  auto env = plugin_environment(auth);
  std::vector<char*> envp;
  for (auto& entry : env) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps the read end out of the plugin. The write end reaches it only through the
  // dup2 onto standard output, because dup2 clears that flag on the new descriptor.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    co_return std::unexpected(failure(auth, fmt::format("could not be started: {}", std::strerror(errno))));
  }
  asio::posix::stream_descriptor pipe(executor, fds[0]);
  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, fds[1], 1);
  SpawnAttributes attributes;
  Child child;
  const int spawned = ::posix_spawnp(&child.pid, args.front().c_str(), &files.actions, &attributes.attributes,
                                     argv.data(), envp.data());
  ::close(fds[1]);
  if (spawned != 0) {
    // The pid is cleared so that `child`'s destructor kills and waits for nothing after a failed
    // spawn.
    child.pid = -1;
    co_return std::unexpected(failure(auth, fmt::format("could not be started: {}", std::strerror(spawned))));
  }

  // The time limit kills the plugin's process group and stops the read below, which a process
  // that left the group could otherwise hold open. Handlers run on this coroutine's executor.
  struct Watchdog {
    pid_t pid;
    asio::posix::stream_descriptor* pipe;
    bool alive = true;
    bool fired = false;
  };
  // The timer's handler holds its own reference, because it may run after this coroutine's frame
  // is gone.
  auto watchdog = std::make_shared<Watchdog>(Watchdog{child.pid, &pipe});
  struct ForgetPipe {
    Watchdog& watchdog;
    // `forget_pipe` is declared after `pipe` and so is destroyed first. The handler therefore
    // never reaches a destroyed descriptor.
    ~ForgetPipe() { watchdog.pipe = nullptr; }
  } forget_pipe{*watchdog};
  asio::steady_timer timer(executor, time_limit);
  timer.async_wait([watchdog](const boost::system::error_code& ec) {
    // `alive` turns false once the child is reaped, so a late expiry cannot signal a pid the
    // system may have reused.
    if (!ec && watchdog->alive) {
      watchdog->fired = true;
      ::kill(-watchdog->pid, SIGKILL);
      ::kill(watchdog->pid, SIGKILL);
      if (watchdog->pipe != nullptr) {
        boost::system::error_code ignored;
        watchdog->pipe->cancel(ignored);
      }
    }
  });
  // The read ends at end-of-file, at the output cap, on a read error, or when the watchdog cancels
  // it.
  auto output = co_await read_all(pipe);
  boost::system::error_code ignored;
  pipe.close(ignored);

  // Standard output is closed; the process ends now or very soon.
  int status = 0;
  for (;;) {
    // WNOHANG plus a 5 ms pause keeps the io thread free while the plugin finishes.
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      child.pid = -1;
      watchdog->alive = false;
      timer.cancel();
      break;
    }
    // `child.pid` stays set here, so `child`'s destructor still kills and reaps.
    if (done < 0) {
      co_return std::unexpected(failure(auth, "could not be waited for"));
    }
    asio::steady_timer pause(executor, std::chrono::milliseconds(5));
    co_await pause.async_wait(use_tuple);
  }
  // A timeout is reported first, since the kill it caused also produces a signal status and may
  // cut the output short.
  if (watchdog->fired) {
    co_return std::unexpected(failure(auth, "did not finish in time"));
  }
  if (!output) {
    co_return std::unexpected(failure(auth, output.error()));
  }
  if (WIFSIGNALED(status)) {
    co_return std::unexpected(failure(auth, fmt::format("was ended by signal {}", WTERMSIG(status))));
  }
  // WEXITSTATUS is read only here, after a death by signal has been ruled out.
  if (WEXITSTATUS(status) != 0) {
    co_return std::unexpected(failure(auth, fmt::format("failed with exit code {}", WEXITSTATUS(status))));
  }
  auto credential = parse_exec_credential(*output, auth.config.api_version);
  if (!credential) {
    co_return std::unexpected(failure(auth, credential.error()));
  }
  co_return std::move(*credential);
}

}  // namespace kube::detail
