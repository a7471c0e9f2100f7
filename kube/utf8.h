#pragma once

// The rules of well-formed UTF-8: no overlong forms, surrogates or code points above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace kube::utf8 {

// The length of the sequence a lead byte starts, 0 for a byte that cannot start one.
std::size_t sequence_length(unsigned char lead) noexcept;

// The length of the well-formed sequence at `at`, 0 when there is none (also when cut short).
std::size_t valid_sequence(std::string_view text, std::size_t at) noexcept;

}  // namespace kube::utf8
