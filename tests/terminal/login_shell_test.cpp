/*
 * Tests choose_login_shell's order of choice. The password database entry wins when it is an
 * absolute path to an executable file; otherwise SHELL is used under the same conditions;
 * otherwise /bin/sh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/terminal/sandbox.h"
#include "terminal/login_shell.h"

namespace {

using terminal_tests::Sandbox;

TEST(LoginShellTest, PasswordDatabaseThenShellVariableThenSh) {
  Sandbox sandbox;
  const auto zsh = sandbox.program("zsh", "");
  const auto fish = sandbox.program("fish", "");
  const auto plain_file = sandbox.write("ksh", "");
  struct Case {
    const char* label;
    std::optional<std::string> passwd, env, expected;
  };
  // Each rejected entry falls through to SHELL: an empty entry, a bare name, a missing path, or a
  // file without execute permission.
  const Case cases[] = {
      {"password database first", zsh, fish, zsh},
      {"no entry: SHELL", std::nullopt, fish, fish},
      {"empty entry: SHELL", "", fish, fish},
      {"bare name: SHELL", "zsh", fish, fish},
      {"missing program: SHELL", sandbox.path("absent"), fish, fish},
      {"not executable: SHELL", plain_file, fish, fish},
      {"neither usable", "", "fish", "/bin/sh"},
      {"neither set", std::nullopt, std::nullopt, "/bin/sh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(terminal::choose_login_shell(c.passwd, c.env), c.expected);
  }
}

}  // namespace
