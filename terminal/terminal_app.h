#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// A terminal program found on this machine and the arguments that make it run a program.
struct TerminalApp {
  std::string program;                  // absolute path
  std::vector<std::string> run_prefix;  // arguments before the program it runs

  // The argument vector that opens a new terminal window running `program` (the program's
  // own argument vector).
  std::vector<std::string> arguments(const std::vector<std::string>& program) const;

  bool operator==(const TerminalApp&) const = default;
};

// The first terminal program found: the one TERMINAL names, then the known ones in order of
// preference. `path` is the PATH to search; its empty and relative entries are skipped, as
// they depend on the working folder.
std::optional<TerminalApp> detect_terminal(std::optional<std::string_view> terminal_variable, std::string_view path);

// The terminal of this run: detected from the environment on first use, then kept.
const std::optional<TerminalApp>& current_terminal();

}  // namespace terminal
