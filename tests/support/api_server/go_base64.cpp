/*
 * Checks a base64 text and makes it canonical the way Go's standard decoder reads it. The input is
 * decoded to raw bytes one quantum at a time, with CR and LF skipped, and a failure reports the
 * byte offset that Go would report. The bytes are then re-encoded with padding, so inputs that
 * decode alike compare equal.
 */
#include "api_server/go_base64.h"

#include <array>
#include <cstdint>

namespace test_api {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  const auto at = alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool line_break(char c) { return c == '\n' || c == '\r'; }

std::string corrupt(std::size_t at) { return "illegal base64 data at input byte " + std::to_string(at); }

std::string encoded(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k) {
      // Missing bytes of a final group count as zero: "A" (n=1) gives two sextets and two '=',
      // that is "QQ==".
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
  }
  return out;
}

}  // namespace

// base64.Encoding.Decode, quantum by quantum (decodeQuantum), with its error positions.
std::expected<std::string, std::string> canonical_base64(std::string_view src) {
  std::string bytes;
  std::size_t si = 0;
  while (si < src.size()) {
    std::array<int, 4> quantum{};
    std::size_t j = 0;
    bool done = false;
    for (; j < 4; ++j) {
      if (si == src.size()) {
        if (j == 0) return encoded(bytes);
        // The input ended partway through a quantum of j characters, and the reported offset is si
        // - j.
        return std::unexpected(corrupt(si - j));
      }
      const char in = src[si++];
      if (const int value = sextet(in); value >= 0) {
        quantum[j] = value;
        continue;
      }
      if (line_break(in)) {
        // A line break does not count toward the quantum: j is stepped back so the loop's
        // increment leaves it unchanged.
        --j;
        continue;
      }
      if (in != '=') return std::unexpected(corrupt(si - 1));
      // Padding: "=" after two characters needs a second one, after three ends the data.
      if (j < 2) return std::unexpected(corrupt(si - 1));
      if (j == 2) {
        while (si < src.size() && line_break(src[si])) ++si;
        if (si == src.size()) return std::unexpected(corrupt(src.size()));
        if (src[si] != '=') return std::unexpected(corrupt(si - 1));
        ++si;
      }
      while (si < src.size() && line_break(src[si])) ++si;
      // Padding must end the input, apart from trailing line breaks.
      if (si < src.size()) return std::unexpected(corrupt(si));
      done = true;
      break;
    }
    const std::uint32_t group = static_cast<std::uint32_t>(quantum[0]) << 18 | static_cast<std::uint32_t>(quantum[1]) << 12 |
                                static_cast<std::uint32_t>(quantum[2]) << 6 | static_cast<std::uint32_t>(quantum[3]);
    // A quantum that padding ended yields j-1 bytes and a full one yields three: "QQ==" stops at
    // j=2 and gives one byte.
    for (std::size_t k = 0; k + 1 < j + (done ? 0 : 1) && k < 3; ++k) bytes += static_cast<char>(group >> (16 - 8 * k) & 0xff);
    if (done) break;
  }
  return encoded(bytes);
}

}  // namespace test_api
