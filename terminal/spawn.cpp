/*
 * Starts a program fully detached by forking twice. The child starts a new session, forks a
 * grandchild that execs the program, and exits at once, so the parent can reap it right away. A
 * close-on-exec pipe reports the outcome: a successful execve closes the grandchild's write end
 * without writing, while a failed exec or fork writes its errno. The parent reaps the child, then
 * reads the pipe until a full errno or end of file arrives.
 */
#include "terminal/spawn.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace terminal {

namespace {

Error start_error(int code, const std::string& program) {
  return Error{Error::Kind::IOError, std::error_code(code, std::generic_category()), "start " + program};
}

[[noreturn]] void report_and_exit(int pipe, int code) {
  // The result of the write is ignored; the process exits with status 127 either way.
  [[maybe_unused]] const auto written = write(pipe, &code, sizeof code);
  _exit(127);
}

// In the grandchild, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_program(int pipe, char* const* argv) {
  sigset_t none;
  sigemptyset(&none);
  // The mask and the signal dispositions are inherited from this process. Signals ignored here
  // would otherwise stay ignored in the started program, so every signal is reset to its default
  // action.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  // Descriptors from 3 upward are marked close-on-exec instead of closed. The pipe's write end
  // stays open for report_and_exit until execve succeeds.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execve(argv[0], argv, environ);
  report_and_exit(pipe, errno);
}

}  // namespace

std::expected<void, Error> spawn_detached(const std::vector<std::string>& argv) {
  // Built before fork: the child may not allocate.
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);

  // Carries the errno of a failed exec; closed without a word by a successful one.
  int pipe[2];
  // The pipe is close-on-exec from creation, so the program never inherits either end.
  if (pipe2(pipe, O_CLOEXEC) != 0) return std::unexpected(start_error(errno, argv.front()));

  const pid_t child = fork();
  if (child < 0) {
    const int code = errno;
    close(pipe[0]);
    close(pipe[1]);
    return std::unexpected(start_error(code, argv.front()));
  }
  if (child == 0) {
    close(pipe[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) exec_program(pipe[1], pointers.data());
    if (grandchild < 0) report_and_exit(pipe[1], errno);
    // The middle child exits 0 right after forking. The grandchild therefore has no parent in this
    // process, and the waitpid below returns promptly.
    _exit(0);
  }

  // The parent's write end must be closed, or read would never see end of file after a successful
  // exec.
  close(pipe[1]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t got = 0;
  while ((got = read(pipe[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  close(pipe[0]);
  // Only a complete int counts as an error. A read of 0 bytes means the exec succeeded.
  if (got == static_cast<ssize_t>(sizeof code)) return std::unexpected(start_error(code, argv.front()));
  return {};
}

}  // namespace terminal
