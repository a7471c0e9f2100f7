#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The first of the password database's shell and SHELL that is an absolute path to an
// executable file, else /bin/sh.
std::string choose_login_shell(std::optional<std::string_view> passwd_shell, std::optional<std::string_view> env_shell);

// The user's login shell, looked up once per run.
const std::string& login_shell();

}  // namespace terminal
