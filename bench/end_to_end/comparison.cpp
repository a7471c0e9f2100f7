/*
 * Times two reference paths against one cluster context. raw_download reads the kubeconfig,
 * resolves a client config and runs a single coroutine GET on a private io_context until it ends,
 * reporting elapsed time and body size. kubectl_list finds kubectl on PATH, spawns it with its
 * stdout sent to /dev/null, waits for it and reports wall time only on a zero exit. Both return an
 * empty optional on any failure along the way.
 */
#include "comparison.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "kube/client.h"
#include "kube/client_config.h"
#include "kube/kubeconfig.h"

extern char** environ;

namespace end_to_end {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// Tries each colon-separated PATH entry in order and returns the first one holding an executable
// program. start may reach dirs.size() so the last entry, which has no trailing colon, is still
// tried, and end is clamped when find returns npos; for PATH "/a:/b" it tries /a/program, then
// /b/program.
std::optional<std::string> find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string dirs = path;
  for (std::size_t start = 0; start <= dirs.size();) {
    const auto end = std::min(dirs.find(':', start), dirs.size());
    const auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// The parameters live in the coroutine's frame; `result` outlives the io_context's run.
asio::awaitable<void> download(kube::Client& client, std::string path, std::optional<RawDownload>& result) {
  // The figure spans the whole awaited get, from the request to the full body.
  const auto start = Clock::now();
  auto body = co_await client.get(std::move(path));
  // A failed get leaves result empty, which raw_download returns as no figure.
  if (body) result = RawDownload{Clock::now() - start, body->size()};
}

}  // namespace

std::optional<RawDownload> raw_download(const context::Context& context) {
  auto kubeconfig = kube::read_kubeconfig(context.source_path);
  if (!kubeconfig) return std::nullopt;
  auto config = kube::resolve_client_config(*kubeconfig, context.name, context.cluster, context.user);
  if (!config) return std::nullopt;
  asio::io_context io;
  auto client = kube::Client::create(io, std::move(*config));
  if (!client) return std::nullopt;
  std::optional<RawDownload> result;
  // The coroutine is detached, so its outcome reaches this function only through result; run()
  // returns once the io_context has no work left, after which result is either set or still empty.
  asio::co_spawn(io, download(*client, "/api/v1/pods", result), asio::detached);
  io.run();
  return result;
}

std::optional<std::chrono::duration<double>> kubectl_list(const context::Context& context) {
  const auto kubectl = find_on_path("kubectl");
  if (!kubectl) return std::nullopt;
  std::vector<std::string> args{*kubectl, "get", "pods", "-A", "-o", "json",
                                "--kubeconfig", context.source_path, "--context", context.name};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's JSON goes to /dev/null so writing it costs nothing here; stderr is inherited
  // unchanged.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn, so process startup counts in the figure.
  const auto start = Clock::now();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, kubectl->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  // Only a normal exit with status 0 yields a time; a signal or a non-zero exit counts as no
  // figure.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return Clock::now() - start;
}

}  // namespace end_to_end
