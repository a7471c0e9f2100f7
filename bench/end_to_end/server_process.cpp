/*
 * Forks the test API server program with two pipes: the child reads commands on stdin and answers
 * on stdout into a pipe the parent reads. The constructor blocks until the first newline-ended
 * answer, splits it at the tab into kubeconfig path and URL, then closes that pipe, so only the
 * command pipe used by send stays open. The destructor closes it, which is end of input for the
 * child, and then waits for it.
 */
#include "server_process.h"

#include <csignal>
#include <stdexcept>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace end_to_end {

ServerProcess::ServerProcess(int pods, int namespaces) {
  int commands[2];
  int answer[2];
  if (pipe(commands) != 0 || pipe(answer) != 0) throw std::runtime_error("pipe failed");
  const std::string pods_text = std::to_string(pods);
  const std::string namespaces_text = std::to_string(namespaces);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // The child gets SIGTERM if the parent dies first.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (dup2(commands[0], STDIN_FILENO) < 0 || dup2(answer[1], STDOUT_FILENO) < 0) _exit(127);
    close(commands[0]);
    close(commands[1]);
    close(answer[0]);
    close(answer[1]);
    execl(END_TO_END_SERVER, END_TO_END_SERVER, pods_text.c_str(), namespaces_text.c_str(), nullptr);
    _exit(127);
  }
  close(commands[0]);
  close(answer[1]);
  commands_ = commands[1];
  std::string reply;
  char buffer[512];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(n));
    if (reply.ends_with('\n')) break;
  }
  close(answer[0]);
  const auto tab = reply.find('\t');
  if (tab == std::string::npos || reply.empty() || reply.back() != '\n') {
    throw std::runtime_error(fmt::format("the test API server ({}) did not start", END_TO_END_SERVER));
  }
  kubeconfig_path_ = reply.substr(0, tab);
  url_ = reply.substr(tab + 1, reply.size() - tab - 2);
}

ServerProcess::~ServerProcess() {
  if (commands_ >= 0) close(commands_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

void ServerProcess::start_churn(int per_second) { send(fmt::format("churn {}\n", per_second)); }

void ServerProcess::stop_churn() { send("stop\n"); }

void ServerProcess::send(const std::string& line) {
  if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("the test API server is gone");
  }
}

}  // namespace end_to_end
