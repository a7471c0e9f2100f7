#pragma once

// Request settings of one list-and-watch of an EntityType.

#include <cstdint>
#include <optional>
#include <string>

namespace entity {

struct WatcherConfig {
  std::optional<std::string> label_selector;
  std::optional<std::string> field_selector;
  // Server-side timeout of list and watch requests, in seconds; absent leaves the
  // client's own default.
  std::optional<std::uint32_t> timeout;
  std::optional<std::uint32_t> page_size = 500;
  bool bookmarks = true;

  bool operator==(const WatcherConfig&) const = default;
};

}  // namespace entity
