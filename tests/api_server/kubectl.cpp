/*
 * Runs the kubectl found on PATH against the test server's kubeconfig, either to completion or as
 * a long-lived process. Arguments get the kubeconfig and cache flags prepended, and spawn starts
 * the child with standard output and error on pipes. kubectl() drains both pipes until each
 * reaches end of file, then reaps the exit status. Running leaves the child alive, splits its
 * output into lines through pending_, and kills and reaps it when destroyed.
 */
#include "kubectl.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so kubectl inherits the test's environment.
extern char** environ;

namespace api_server_test {
namespace {

// The caller's arguments follow the global flags; the cache folder sits under the server's work
// dir, apart from any user cache.
std::vector<std::string> full_arguments(const test_api::ApiServer& server, const std::vector<std::string>& args) {
  std::vector<std::string> all{kubectl_path(), "--kubeconfig", server.kubeconfig_path().string(), "--cache-dir",
                               (server.work_dir() / "kubectl-cache").string()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Starts kubectl with standard output (and error) on pipes; returns its pid.
pid_t spawn(const std::vector<std::string>& args, int out_pipe[2], int err_pipe[2]) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // The child closes the read ends; it only needs the write ends duplicated onto 1 and 2.
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does no PATH search, so args.front() must be a usable path; an empty
  // kubectl_path() fails here and throws.
  const int rc = posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start kubectl");
  // The parent drops its write ends so a read returns 0 once kubectl exits; otherwise the pipes
  // would never reach end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  return pid;
}

}  // namespace

// Tries each ':'-separated PATH entry in order, so PATH "/a:/b" checks /a/kubectl, then
// /b/kubectl; without PATH only /usr/bin is tried.
std::string kubectl_path() {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / "kubectl";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string::npos) break;
    rest.erase(0, colon + 1);
  }
  return {};
}

Result kubectl(const test_api::ApiServer& server, const std::vector<std::string>& args) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = spawn(full_arguments(server, args), out_pipe, err_pipe);
  Result result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  char buffer[4096];
  while (open_count > 0) {
    // A poll failure ends the loop early, but the child is still reaped below.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // End of file, or a read error, retires that pipe; the loop ends once both are retired.
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Running::Running(const test_api::ApiServer& server, const std::vector<std::string>& args) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn(full_arguments(server, args), out_pipe, err_pipe);
  out_ = out_pipe[0];
  err_ = err_pipe[0];  // kept open and unread: kubectl's few notices fit in the pipe
}

Running::~Running() {
  // SIGKILL and then waitpid reap the child whether or not it has already exited.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  close(out_);
  close(err_);
}

// Text after the last newline stays in pending_ and is completed by later reads, even across
// calls.
std::optional<std::string> Running::next_line(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    // The time left is recomputed each round, so one call waits at most about `wait` in total.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    // At end of file nothing more is returned, though lines already complete in pending_ are still
    // handed out first.
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace api_server_test
