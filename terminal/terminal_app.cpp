/*
 * Finds a terminal emulator and the arguments that make it run a given program. detect_terminal
 * first tries the program named by TERMINAL, then each KNOWN name in order, searching the PATH
 * entries with find_program. The found path is paired with its run prefix. current_terminal
 * detects once from the environment, using a fixed default PATH when PATH is unset, and keeps the
 * result for the whole run. TerminalApp::arguments then lays out the terminal program, its prefix
 * and the program's own argument vector.
 */
#include "terminal/terminal_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <span>

namespace terminal {

namespace {

struct Known {
  std::string_view name;
  // The span views one of the namespace-scope constexpr arrays, which live for the whole program.
  std::span<const std::string_view> run_prefix;
};

constexpr std::array<std::string_view, 2> WEZTERM_PREFIX = {"start", "--"};
constexpr std::array<std::string_view, 1> DASH_E = {"-e"};
constexpr std::array<std::string_view, 1> DASH_X = {"-x"};
constexpr std::array<std::string_view, 1> RUN = {"run"};
constexpr std::array<std::string_view, 1> DOUBLE_DASH = {"--"};

// In order of preference. Every form hands the program over as its own argument, never as
// a command line for the terminal to split (xfce4-terminal's -e would split one, -x does not).
constexpr std::array<Known, 9> KNOWN = {{
    {"wezterm", WEZTERM_PREFIX},
    {"kitty", {}},
    {"ghostty", DASH_E},
    {"tabby", RUN},
    {"x-terminal-emulator", DASH_E},
    {"gnome-terminal", DOUBLE_DASH},
    {"konsole", DASH_E},
    {"xfce4-terminal", DASH_X},
    {"xterm", DASH_E},
}};

constexpr std::string_view DEFAULT_PATH = "/usr/local/bin:/usr/bin:/bin";

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A name containing a slash is treated as a path and accepted only when absolute. "./x" and
// "bin/x" give nullopt without searching PATH, and an empty name does too.
std::optional<std::string> find_program(std::string_view name, std::string_view path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string program(name);
    if (name.front() == '/' && is_executable_file(program)) return program;
    return std::nullopt;
  }
  while (!path.empty()) {
    const auto end = path.find(':');
    const auto dir = path.substr(0, end);
    // Splits at each ':'; the last entry has no colon and ends the loop. For "/usr/bin::bin" the
    // entries are "/usr/bin", "" and "bin", and the last two are skipped.
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (dir.empty() || dir.front() != '/') continue;
    std::string program(dir);
    // A slash is added only when the entry lacks one, so "/opt" and "/opt/" both give "/opt/name".
    if (program.back() != '/') program += '/';
    program += name;
    if (is_executable_file(program)) return program;
  }
  return std::nullopt;
}

TerminalApp app_for(std::string program, std::span<const std::string_view> run_prefix) {
  return {std::move(program), std::vector<std::string>(run_prefix.begin(), run_prefix.end())};
}

// A terminal named by TERMINAL runs a program the way the known one of that name does, or
// with -e, the form most terminals share.
std::span<const std::string_view> run_prefix_of(std::string_view program) {
  // With no slash, rfind returns npos and npos + 1 wraps to 0, so the whole name is the base.
  const auto base = program.substr(program.rfind('/') + 1);
  for (const auto& known : KNOWN) {
    // TERMINAL=/opt/bin/kitty gets kitty's empty prefix, and TERMINAL=/opt/bin/foot, a name not in
    // KNOWN, gets -e.
    if (known.name == base) return known.run_prefix;
  }
  return DASH_E;
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

std::vector<std::string> TerminalApp::arguments(const std::vector<std::string>& program_argv) const {
  std::vector<std::string> argv;
  // The result is the program, then run_prefix, then program_argv. For wezterm and {"/tmp/a.sh"}
  // that gives {path, "start", "--", "/tmp/a.sh"}.
  argv.reserve(1 + run_prefix.size() + program_argv.size());
  argv.push_back(program);
  argv.insert(argv.end(), run_prefix.begin(), run_prefix.end());
  argv.insert(argv.end(), program_argv.begin(), program_argv.end());
  return argv;
}

std::optional<TerminalApp> detect_terminal(std::optional<std::string_view> terminal_variable, std::string_view path) {
  if (terminal_variable) {
    // A TERMINAL that names nothing found is not an error; the search falls through to the known
    // list.
    if (auto program = find_program(*terminal_variable, path)) {
      const auto prefix = run_prefix_of(*program);
      return app_for(std::move(*program), prefix);
    }
  }
  for (const auto& known : KNOWN) {
    if (auto program = find_program(known.name, path)) return app_for(std::move(*program), known.run_prefix);
  }
  return std::nullopt;
}

const std::optional<TerminalApp>& current_terminal() {
  static const std::optional<TerminalApp> app =
      detect_terminal(environment("TERMINAL"), environment("PATH").value_or(DEFAULT_PATH));
  return app;
}

}  // namespace terminal
