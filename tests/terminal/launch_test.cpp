/*
 * Tests launching a terminal window that runs a kubectl command through a temporary script. The
 * fixture puts a fake xterm and a fake kubectl in a sandbox folder that is on PATH, and points
 * XDG_RUNTIME_DIR at another sandbox folder. The fake terminal logs a start line describing the
 * script, runs it, and logs "done". The script is expected to call kubectl, which records its
 * exact arguments, and then the login shell. run() ties this together: it clears old output,
 * launches, polls the log until the terminal finishes, and parses the start line for the tests to
 * check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/sandbox.h"
#include "terminal/launch.h"

namespace {

using terminal_tests::read_file;
using terminal_tests::Sandbox;
using terminal_tests::ScopedEnv;

// A terminal that runs its program with input from /dev/null and logs what it saw of the
// script before running it: the interpreter, the path, the modes and owner of the file and
// its folder, and its own session.
constexpr std::string_view FAKE_TERMINAL = R"sh(#!/bin/sh
log=LOG
if [ "$1" != -e ]; then echo "form $1" >> "$log"; exit 2; fi
shift
printf 'start %s %s %s %s %s\n' "$1" "$2" "$(stat -c '%a %u' -- "$2")" "$(stat -c %a -- "${2%/*}")" \
  "$(awk '{ print $6 }' /proc/$$/stat)" >> "$log"
"$@" < /dev/null
echo done >> "$log"
)sh";

// Writes each argument followed by a NUL byte to ARGS, so arguments holding blanks, quotes or
// newlines can be split back exactly by split_nul. It then appends "kubectl" to LOG so run can
// check that it came before the shell.
constexpr std::string_view FAKE_KUBECTL = R"sh(#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done > ARGS
echo kubectl >> LOG
)sh";

// Stands in for the login shell; its line in the log shows that the script went on to the shell
// after kubectl returned.
constexpr std::string_view FAKE_SHELL = R"sh(#!/bin/sh
echo shell >> LOG
)sh";

// Replaces every occurrence of name with value, resuming the search after the inserted text so a
// value containing name is not rewritten again; with("a LOG LOG", "LOG", "/x") gives "a /x /x".
std::string with(std::string_view text, std::string_view name, const std::string& value) {
  std::string result(text);
  for (auto at = result.find(name); at != std::string::npos; at = result.find(name, at + value.size())) {
    result.replace(at, name.size(), value);
  }
  return result;
}

// Keeps only pieces that end in a NUL and drops any text after the last one. For example,
// "a\0\0b\0" gives {"a", "", "b"}, and an empty file gives an empty vector.
std::vector<std::string> split_nul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (auto end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Each name is joined into its own option or word, so a name starting with "--" or holding a blank
// stays one argument. The kubeconfig is passed apart from pod because relative paths are expected
// to be made absolute.
std::vector<std::string> pod_argv(const std::string& kubeconfig, const terminal::PodExec& pod) {
  return {"--kubeconfig=" + kubeconfig, "--context=" + pod.context, "exec", "--stdin", "--tty",
          "--namespace=" + pod.namespace_name, "--container=" + pod.container, "pod/" + pod.pod, "--", "sh", "-c",
          "(bash || ash || zsh || sh)"};
}

// Fields in the order the fake terminal prints them; session is field 6 of /proc/<pid>/stat, the
// session id of the terminal process.
struct Start {
  std::string interpreter, script, file_mode, owner, folder_mode, session;
};

class LaunchTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so sandbox_ exists before PATH and XDG_RUNTIME_DIR
  // point into it. The ScopedEnv members are destroyed before sandbox_, so the old values come
  // back before the folders are removed.
  LaunchTest()
      : bin_(sandbox_.folder("bin")),
        runtime_(sandbox_.folder("runtime")),
        elsewhere_(sandbox_.folder("elsewhere")),
        log_(sandbox_.path("terminal.log")),
        args_(sandbox_.path("kubectl.args")),
        marker_(sandbox_.path("marker")),
        shell_(sandbox_.program("shells/login shell", with(FAKE_SHELL, "LOG", log_))),
        path_("PATH", bin_ + ":/usr/bin:/bin"),
        runtime_env_("XDG_RUNTIME_DIR", runtime_) {
    // Named xterm so detect_terminal recognises it and uses the "-e" form, which the fake checks
    // for before running anything.
    sandbox_.program("bin/xterm", with(FAKE_TERMINAL, "LOG", log_));
    sandbox_.program("bin/kubectl", with(with(FAKE_KUBECTL, "ARGS", args_), "LOG", log_));
    // value() throws if no terminal is found in bin_, which would fail every test at construction.
    app_ = terminal::detect_terminal(std::nullopt, bin_).value();
  }

  // Launches, waits for the fake terminal to finish, and returns what it saw of the script.
  Start run(const terminal::Command& command) {
    // Clears output from an earlier launch so that the wait and the argument check see only this
    // one; remove on a missing file just returns false.
    std::filesystem::remove(log_);
    std::filesystem::remove(args_);
    const auto launched = terminal::launch(app_, command, shell_);
    EXPECT_TRUE(launched) << launched.error().display();
    const auto log = wait_for_done();
    // Drops the first line, the start line, and expects kubectl, then the shell, then the
    // terminal's own end.
    EXPECT_EQ(log.substr(log.find('\n') + 1), "kubectl\nshell\ndone\n") << "the command, then the login shell";
    Start start;
    std::string word;
    // Reads whitespace-separated words: "%a %u" prints two of them, file_mode and owner, and a
    // blank in the script path would shift every field after it.
    std::istringstream(log) >> word >> start.interpreter >> start.script >> start.file_mode >> start.owner >>
        start.folder_mode >> start.session;
    EXPECT_EQ(word, "start") << log;
    return start;
  }

  // Polls every 10 ms up to 3000 times, about 30 seconds, because launch returns while the
  // terminal is still running.
  std::string wait_for_done() const {
    for (int i = 0; i < 3000; ++i) {
      auto log = read_file(log_);
      if (log.ends_with("done\n")) return log;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Records the failure but still returns what was logged, so the caller's checks show the
    // partial log.
    ADD_FAILURE() << "the terminal did not finish";
    return read_file(log_);
  }

  Sandbox sandbox_;
  std::string bin_, runtime_, elsewhere_, log_, args_, marker_, shell_;
  ScopedEnv path_, runtime_env_;
  terminal::TerminalApp app_;
};

// Each case fills the five names with shell syntax that would run touch on marker_ if any layer
// interpreted it.
TEST_F(LaunchTest, HostileNamesReachKubectlExactlyAndRunNothingElse) {
  const std::string touch = "touch " + marker_;
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    const char* label;
    terminal::PodExec pod;
    // Relative paths get the working folder prepended, so "--help" becomes cwd + "/--help"; an
    // empty one stays empty.
    std::string kubeconfig;  // as kubectl sees it
  };
  const Case cases[] = {
      {"quotes",
       {"/k/it's \"here\"", "it's", "'\\''", "x'; " + touch + "; '", "\""},
       "/k/it's \"here\""},
      {"command substitution",
       {"/k/$(" + touch + ")", "$(" + touch + ")", "`" + touch + "`", "$(touch${IFS}" + marker_ + ")", "${HOME}$PATH"},
       "/k/$(" + touch + ")"},
      {"separators and line ends",
       {"/k/a;" + touch, "a; " + touch, "a && " + touch + " &", "a | " + touch, "a\n" + touch + "\n"},
       "/k/a;" + touch},
      {"options",
       {"--help", "--kubeconfig=/etc/passwd", "-n", "--help", "-c"},
       cwd + "/--help"},
      {"blanks, globs and escapes",
       {"configs/kube config", "two words", " * ", "? [a]", "\t~\\n\\"},
       cwd + "/configs/kube config"},
      {"non-ASCII and raw bytes",
       {"/k/конфиг", "контекст", "名前空間", "pöd-ünïcödé", "\xff\xfe\x01"},
       "/k/конфиг"},
      {"empty names", {"", "", "", "", ""}, ""},
  };
  // Gathers script paths across cases to show that every launch got a fresh one.
  std::set<std::string> scripts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto start = run(c.pod);
    EXPECT_EQ(split_nul(read_file(args_)), pod_argv(c.kubeconfig, c.pod));

    EXPECT_EQ(start.interpreter, "/bin/sh");
    EXPECT_EQ(start.file_mode, "700");
    EXPECT_EQ(start.folder_mode, "700");
    EXPECT_EQ(start.owner, std::to_string(geteuid()));
    EXPECT_TRUE(start.script.starts_with(runtime_ + "/")) << start.script;
    EXPECT_TRUE(scripts.insert(start.script).second) << "a script path used twice: " << start.script;
    // The log says "done" only after the script returns, so by then the script's folder is
    // expected to be gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(start.script).parent_path()))
        << "the script and its folder remove themselves";
  }
  EXPECT_FALSE(std::filesystem::exists(marker_)) << "a name ran a command";
  // An empty runtime folder after all cases shows that no script or folder was left behind.
  EXPECT_TRUE(std::filesystem::is_empty(runtime_));
}

TEST_F(LaunchTest, NodeShellDebugsTheNodeWithTheDebugImage) {
  // The node name starts like an option and holds quotes, a command substitution and a newline,
  // yet must arrive as the single word "node/" + node.
  const std::string node = "-n'$(touch " + marker_ + ")'\nnode 1";
  run(terminal::kube_node_exec("/k/config", "ctx", node));
  const std::vector<std::string> expected = {
      "--kubeconfig=/k/config", "--context=ctx", "debug", "--stdin", "--tty", "--image=busybox", "node/" + node};
  EXPECT_EQ(split_nul(read_file(args_)), expected);
  EXPECT_FALSE(std::filesystem::exists(marker_));
}

TEST_F(LaunchTest, TerminalRunsInASessionOfItsOwnAndIsNoChildOfTheCaller) {
  const auto start = run(terminal::kube_pod_exec("/k", "c", "n", "p", "x"));
  EXPECT_NE(start.session, std::to_string(getsid(0)));
  // Reset so that ECHILD, if seen, comes from this waitpid call.
  errno = 0;
  // With WNOHANG, waitpid(-1) fails with ECHILD only when the process has no children at all,
  // running or unreaped.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child left to reap";
  EXPECT_EQ(errno, ECHILD);
}

// The only test of the run's own choice, which is made once per process.
TEST_F(LaunchTest, OpenUsesTheTerminalThatTerminalNames) {
  // With xterm moved out of bin_, the only terminal is the one TERMINAL names by absolute path;
  // its unknown name gets the "-e" form that the fake needs.
  std::filesystem::rename(bin_ + "/xterm", elsewhere_ + "/my-terminal");
  const ScopedEnv terminal_variable("TERMINAL", elsewhere_ + "/my-terminal");
  const auto opened = terminal::open(terminal::kube_pod_exec("/k", "c", "n", "p", "x"));
  ASSERT_TRUE(opened) << opened.error().display();
  // open returns before the terminal finishes, hence the wait before reading the log.
  EXPECT_TRUE(wait_for_done().starts_with("start /bin/sh " + runtime_ + "/"));
  EXPECT_EQ(split_nul(read_file(args_)), pod_argv("/k", {"/k", "c", "n", "p", "x"}));
}

TEST_F(LaunchTest, FailedLaunchStartsNothingAndLeavesNoScript) {
  // A program that does not exist, in the "-e" form.
  const terminal::TerminalApp absent{sandbox_.path("bin/absent"), {"-e"}};
  const auto missing = terminal::launch(absent, terminal::kube_pod_exec("/k", "c", "n", "p", "x"), shell_);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, terminal::Error::Kind::IOError);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(missing.error().display().starts_with("IOError(start " + sandbox_.path("bin/absent") + ": "))
      << missing.error().display();

  // The explicit length keeps the embedded NUL, which cannot pass through argv, so launch must
  // refuse before writing a script or starting anything.
  const auto nul = terminal::launch(app_, terminal::kube_pod_exec("/k", "c", "n", std::string("p\0q", 3), "x"), shell_);
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().kind, terminal::Error::Kind::InvalidName);
  EXPECT_EQ(nul.error().display(), "InvalidName(POD holds a NUL byte)");

  // Neither failure wrote a script into the runtime folder.
  EXPECT_TRUE(std::filesystem::is_empty(runtime_));
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the terminal was started";
}

}  // namespace
