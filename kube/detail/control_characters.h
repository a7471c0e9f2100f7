#pragma once

#include <algorithm>
#include <string_view>

namespace kube::detail {

// A credential goes into a request header as it stands: a control character in it (a line
// break above all) would end the header and let the rest pose as headers of its own.
inline bool holds_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

}  // namespace kube::detail
