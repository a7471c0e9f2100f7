/*
 * Finds the user's login shell. The password-database entry for the real user id is read into a
 * buffer that grows as needed. choose_login_shell then prefers that shell over SHELL and falls
 * back to /bin/sh when neither qualifies. login_shell computes the answer once and keeps it in a
 * function-local static, so changes to SHELL later in the run are not seen.
 */
#include "terminal/login_shell.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace terminal {

namespace {

// A shell qualifies only if it is present, non-empty, starts with '/' and passes access(X_OK) for
// the real user. A bare "bash" fails the slash test before any file check.
bool usable(std::optional<std::string_view> shell) {
  if (!shell || shell->empty() || shell->front() != '/') return false;
  return access(std::string(*shell).c_str(), X_OK) == 0;
}

std::optional<std::string> passwd_shell() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  // On ERANGE the buffer doubles (4096, 8192, 16384, …) and retries. It stops growing once it
  // reaches 1 MiB, and the ERANGE is then returned as a failure.
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1U << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (error != 0 || found == nullptr || entry.pw_shell == nullptr) return std::nullopt;
  return std::string(entry.pw_shell);
}

}  // namespace

std::string choose_login_shell(std::optional<std::string_view> passwd_shell,
                               std::optional<std::string_view> env_shell) {
  if (usable(passwd_shell)) return std::string(*passwd_shell);
  if (usable(env_shell)) return std::string(*env_shell);
  return "/bin/sh";
}

const std::string& login_shell() {
  static const std::string shell = [] {
    const auto from_passwd = passwd_shell();
    const char* from_env = std::getenv("SHELL");
    return choose_login_shell(from_passwd, from_env ? std::optional<std::string_view>(from_env) : std::nullopt);
  }();
  return shell;
}

}  // namespace terminal
