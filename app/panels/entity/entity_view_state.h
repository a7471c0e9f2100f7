#pragma once

// The page a detail tab shows, or a phase of a save that only its path bar shows.

#include <cstdint>

namespace panels::entity {

enum class EntityViewState : std::uint8_t {
  Loading = 0,
  Detail = 1,
  Logs = 2,
  Events = 3,
  Source = 4,
  NotFound = 5,
  Saving = 6,
  Saved = 7,
  SaveFailed = 8,
};

}  // namespace panels::entity
