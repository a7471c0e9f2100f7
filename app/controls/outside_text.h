#pragma once

// Outside text (names, messages and values from the cluster) as the interface shows it.

#include <cstddef>
#include <string_view>

namespace controls::outside_text {

// At most `max_bytes` of UTF-8 `text`, cut before a character, never inside one.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace controls::outside_text
