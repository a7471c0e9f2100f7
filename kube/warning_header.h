#pragma once

// The texts of an answer's `Warning` headers, as client-go reads them: each header holds one or
// more comma-separated warnings `299 - "text"` (code, agent, quoted text, an optional date).
// Only code 299 (a miscellaneous persistent warning, the one kube-apiserver sends) is kept;
// a malformed header is skipped whole.

#include <string>
#include <string_view>
#include <vector>

namespace kube {

// The warnings an answer may carry before the rest is dropped, and the longest text kept.
inline constexpr std::size_t MAX_WARNINGS = 32;
inline constexpr std::size_t MAX_WARNING_BYTES = 4096;

// Appends the texts of one header's value to `out`, up to MAX_WARNINGS in all.
void append_warning_texts(std::string_view header, std::vector<std::string>& out);

}  // namespace kube
