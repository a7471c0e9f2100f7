#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kube {

// Standard alphabet with padding; line breaks and blanks between groups are skipped, as in
// kubeconfig files wrapped by hand. Nothing on malformed input.
std::optional<std::string> base64_decode(std::string_view text);

std::string base64_encode(std::string_view bytes);

}  // namespace kube
