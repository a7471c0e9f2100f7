#pragma once

#include <expected>
#include <string_view>

#include "terminal/terminal.h"
#include "terminal/terminal_app.h"

namespace terminal {

// `open` with the terminal and login shell given: writes the script, then starts the
// terminal on it; a script that no terminal started is removed again.
std::expected<void, Error> launch(const TerminalApp& app, const Command& command, std::string_view login_shell);

}  // namespace terminal
