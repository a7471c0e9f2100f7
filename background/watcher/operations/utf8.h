#pragma once

// UTF-8 checks of text from the cluster.

#include <string_view>

namespace watcher::operations {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool is_utf8(std::string_view text);

// `text` without an incomplete multi-byte sequence at its end, as left by cutting a line at
// a byte limit.
std::string_view without_broken_tail(std::string_view text);

}  // namespace watcher::operations
