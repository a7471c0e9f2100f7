#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace terminal {

// `text` as one POSIX shell word between single quotes: nothing inside is expanded.
std::string shell_quote(std::string_view text);

// The script that runs the command and then the login shell. Every name is assigned in
// single quotes at its top and read only as a quoted variable by a command that never
// changes, so no name can run anything or become an option. The script removes itself and
// its folder first. A relative kubeconfig path is made absolute, as the script changes to
// the home folder.
std::expected<std::string, Error> script_text(const Command& command, std::string_view login_shell);

}  // namespace terminal
