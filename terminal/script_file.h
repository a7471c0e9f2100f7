#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace terminal {

// Writes a one-shot script into a new folder that only the user can enter, made with
// mkdtemp in XDG_RUNTIME_DIR when that is the user's private folder, else in /tmp. The file
// is created exclusively, never through a link, with mode 0700. Returns its path.
std::expected<std::string, Error> write_script_file(std::string_view content);

// Removes a script that was never started, and its folder.
void remove_script_file(const std::string& path);

}  // namespace terminal
