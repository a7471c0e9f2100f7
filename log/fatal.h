#pragma once

#include <string_view>

// Stops the program on a condition treated as impossible: the message goes to standard
// error, then the process aborts.
[[noreturn]] void fatal(std::string_view message);
