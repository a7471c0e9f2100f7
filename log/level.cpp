/*
 * Reads log filters from text and names levels. A filter text is tried as empty, then as one of
 * the six words in any case, then as a decimal.
 */
#include "log/level.h"

#include <array>
#include <cctype>

namespace logging {

namespace {

// Only `a` is lowered, so `b` must already be lowercase, as every word in the table is.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

std::optional<LevelFilter> parse_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // "007" reads 0, 0, 7 and fails at the 7, while "05" gives 5.
    if (value > 5) return std::nullopt;  // also keeps the sum from overflowing
  }
  return static_cast<LevelFilter>(value);
}

}  // namespace

std::optional<LevelFilter> parse_level_filter(std::string_view text) {
  // The empty text means Error, the same level that Settings starts with.
  if (text.empty()) return LevelFilter::Error;
  static constexpr std::array<std::pair<std::string_view, LevelFilter>, 6> words{{
      {"off", LevelFilter::Off},
      {"error", LevelFilter::Error},
      {"warn", LevelFilter::Warn},
      {"info", LevelFilter::Info},
      {"debug", LevelFilter::Debug},
      {"trace", LevelFilter::Trace},
  }};
  for (const auto& [word, filter] : words) {
    if (equals_ignoring_case(text, word)) return filter;
  }
  // A near word such as "warning" matches nothing here and is then rejected by the number parser.
  return parse_number(text);
}

LevelFilter level_filter_from_config(std::string_view text) {
  return parse_level_filter(text).value_or(LevelFilter::Debug);
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  // Reached only for a value outside the enum's five levels.
  return "?";
}

}  // namespace logging
