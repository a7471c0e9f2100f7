#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace logging {

enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// The most verbose level that passes; Off lets nothing through.
enum class LevelFilter : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// Exactly the texts a filter accepts: a level word in any letter case, the empty text
// (ERROR) or an unsigned decimal 0..5 with optional '+' and leading zeros.
std::optional<LevelFilter> parse_level_filter(std::string_view text);

// The configuration's reading of `log_level`: any text that is not a filter means DEBUG.
LevelFilter level_filter_from_config(std::string_view text);

std::string_view level_name(Level level);

constexpr bool passes(LevelFilter filter, Level level) {
  return static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(filter);
}

}  // namespace logging
