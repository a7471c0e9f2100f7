/*
 * Tests how detect_terminal chooses a terminal. A TERMINAL value that names an executable, either
 * as a bare name found on PATH or as an absolute path, comes first. Otherwise the first known
 * program in a fixed preference order is used, and that order outranks the order of PATH folders.
 * The run prefix follows the program's file name, so a known name under TERMINAL keeps its own
 * form, and an unknown one gets "-e". PATH entries that are empty or relative, files without
 * execute permission, and folders are all skipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/terminal/sandbox.h"
#include "terminal/terminal_app.h"

namespace {

using terminal_tests::Sandbox;

TEST(DetectTerminalTest, TerminalVariableThenKnownProgramsInOrderOfPreference) {
  struct Case {
    const char* label;
    std::vector<std::string> programs;  // planted, executable, as "folder/name"
    std::optional<std::string> terminal_variable;
    std::string path;  // folders of the sandbox, ':'-joined
    std::optional<std::string> program;  // expected, relative to the sandbox
    // Arguments expected before the command; for example, tabby takes "run", kitty takes none and
    // xfce4-terminal takes "-x".
    std::vector<std::string> run_prefix;
  };
  // In "kitty before the system default", kitty sits in the later PATH folder yet wins on
  // preference; in "earlier PATH folder wins", the same name in two folders resolves to the first.
  const Case cases[] = {
      {"all known: wezterm first",
       {"a/xterm", "a/xfce4-terminal", "a/konsole", "a/gnome-terminal", "a/x-terminal-emulator", "a/tabby",
        "a/ghostty", "a/kitty", "a/wezterm"},
       std::nullopt, "a", "a/wezterm", {"start", "--"}},
      {"kitty before the system default", {"a/x-terminal-emulator", "b/kitty"}, std::nullopt, "a:b", "b/kitty", {}},
      {"ghostty", {"a/ghostty", "a/tabby"}, std::nullopt, "a", "a/ghostty", {"-e"}},
      {"tabby", {"a/tabby", "a/xterm"}, std::nullopt, "a", "a/tabby", {"run"}},
      {"system default before the desktops'", {"a/gnome-terminal", "a/x-terminal-emulator"}, std::nullopt, "a",
       "a/x-terminal-emulator", {"-e"}},
      {"gnome-terminal", {"a/konsole", "a/gnome-terminal"}, std::nullopt, "a", "a/gnome-terminal", {"--"}},
      {"konsole", {"a/xterm", "a/konsole"}, std::nullopt, "a", "a/konsole", {"-e"}},
      {"xfce4-terminal takes its program with -x", {"a/xterm", "a/xfce4-terminal"}, std::nullopt, "a",
       "a/xfce4-terminal", {"-x"}},
      {"earlier PATH folder wins", {"a/xterm", "b/xterm"}, std::nullopt, "b:a", "b/xterm", {"-e"}},
      {"TERMINAL before the known ones", {"a/wezterm", "b/xterm"}, "xterm", "a:b", "b/xterm", {"-e"}},
      {"TERMINAL of a known name runs in its form", {"a/xterm", "a/kitty"}, "kitty", "a", "a/kitty", {}},
      {"TERMINAL unknown: -e", {"a/wezterm", "b/foot"}, "foot", "a:b", "b/foot", {"-e"}},
      {"TERMINAL as an absolute path", {"a/xterm", "opt/my term/gnome-terminal"}, "ABS:opt/my term/gnome-terminal",
       "a", "opt/my term/gnome-terminal", {"--"}},
      {"TERMINAL missing: known ones", {"a/xterm"}, "absent", "a", "a/xterm", {"-e"}},
      {"TERMINAL empty", {"a/xterm"}, "", "a", "a/xterm", {"-e"}},
      {"TERMINAL relative path ignored", {"a/foot", "a/xterm"}, "a/foot", "a", "a/xterm", {"-e"}},
      {"nothing found", {"a/alacritty"}, std::nullopt, "a", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox sandbox;
    for (const auto& program : c.programs) sandbox.program(program, "#!/bin/sh\n");
    std::string path;
    // Both folders are always created so every PATH entry exists, even when nothing is planted in
    // it.
    for (const auto& dir : std::vector<std::string>{"a", "b"}) sandbox.folder(dir);
    // Maps each ':'-separated piece to a sandbox folder; "<=" lets the last piece through, so
    // "b:a" becomes sandbox/b then sandbox/a, with start stopping at 4.
    for (std::size_t start = 0; start <= c.path.size();) {
      const auto end = std::min(c.path.find(':', start), c.path.size());
      path += (path.empty() ? "" : ":") + sandbox.path(c.path.substr(start, end - start));
      start = end + 1;
    }
    auto variable = c.terminal_variable;
    // The sandbox's absolute path is known only at run time, so an "ABS:" prefix marks where it is
    // put in.
    if (variable && variable->starts_with("ABS:")) variable = sandbox.path(variable->substr(4));

    const auto found = terminal::detect_terminal(variable, path);
    if (!c.program) {
      EXPECT_EQ(found, std::nullopt);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->program, sandbox.path(*c.program));
    EXPECT_EQ(found->run_prefix, c.run_prefix);
  }
}

// wezterm has no execute bit and kitty is a folder, so both are skipped; ghostty in the working
// folder is reachable only through "" or ".".
TEST(DetectTerminalTest, SkipsWhatCannotRunAndPathEntriesRelativeToTheWorkingFolder) {
  Sandbox sandbox;
  sandbox.write("b/wezterm", "#!/bin/sh\n", 0644);
  sandbox.folder("b/kitty");
  sandbox.program("b/xterm", "#!/bin/sh\n");
  sandbox.program("a/ghostty", "#!/bin/sh\n");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(sandbox.path("a"));
  // "" and "." both mean the working folder, which holds ghostty.
  const auto found = terminal::detect_terminal(std::nullopt, ":.:" + sandbox.path("b") + "/");
  const auto relative_only = terminal::detect_terminal(std::nullopt, "::.");
  // Restored before any ASSERT can return early and leave the working folder changed for later
  // tests.
  std::filesystem::current_path(previous);

  ASSERT_TRUE(found);
  EXPECT_EQ(found->program, sandbox.path("b/xterm")) << "a file without execute permission and a folder are skipped";
  // A PATH of only empty and "." entries finds nothing, even though the working folder holds
  // ghostty.
  EXPECT_EQ(relative_only, std::nullopt);
}

}  // namespace
