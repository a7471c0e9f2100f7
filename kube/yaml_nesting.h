#pragma once

// A quick look at how deeply a YAML text nests, before the parser sees it. The parser spends
// time and memory on every open level before it can refuse a text of thousands of nested
// brackets or compact "- - -" entries, and its events have no depth limit at all; this scan
// is linear and allocates only per open block level.
//
// The estimate errs on the deep side: brackets inside plain scalars and block scalars whose
// indentation it cannot place count as nesting. A real object never comes near the limit.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kube::yaml {

inline constexpr std::size_t MAX_NESTING = 256;

// Where the nesting passed the limit, 1-based.
struct NestingPosition {
  std::size_t line = 0;
  std::size_t column = 0;
};

// The first place where `text` nests deeper than `limit` levels, or nothing.
std::optional<NestingPosition> too_deep(std::string_view text, std::size_t limit = MAX_NESTING);

}  // namespace kube::yaml
