#include "background/watcher/operations/utf8.h"

#include <cstddef>

#include "kube/utf8.h"

namespace watcher::operations {

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = kube::utf8::valid_sequence(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string_view without_broken_tail(std::string_view text) {
  // A sequence is at most four bytes: look for its lead among the last three.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t at = text.size() - back;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return text;
    if (byte >= 0xC0) return kube::utf8::sequence_length(byte) > back ? text.substr(0, at) : text;
  }
  return text;
}

}  // namespace watcher::operations
