#pragma once

// The numbers of notification streaks (TaskResult::Error::streak), told apart across every
// watch of the process.

#include <cstdint>

namespace watcher {

// A new streak number; never 0.
std::uint64_t next_streak();

}  // namespace watcher
