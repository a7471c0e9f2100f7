#pragma once

#include <expected>
#include <string>
#include <vector>

#include "terminal/terminal.h"

namespace terminal {

// Starts argv[0] (an absolute path) with the arguments as they are, no shell in between, in
// a session of its own, and returns once it has been executed or has failed to be. The
// program is not a child of this process, so nothing is left to reap; it inherits the
// environment and the standard streams, and no other open file.
std::expected<void, Error> spawn_detached(const std::vector<std::string>& argv);

}  // namespace terminal
