/*
 * Formats CPU quantities in millicores and byte counts in binary units, with text produced only by
 * fmt. Unparseable quantities print as "-".
 */
#include "background/common/memory_ext.h"

#include <algorithm>

#include <fmt/format.h>

namespace common::memory_ext {
namespace {

constexpr std::int64_t KIB = 1'024;
constexpr std::int64_t MIB = 1'048'576;
// Up to this many bytes (100 MiB) memory is shown in MB; anything larger is shown in GB.
constexpr std::int64_t MB_LIMIT = 100 * MIB;
constexpr double GIB = 1'073'741'824.0;

constexpr std::string_view UNKNOWN = "-";

// Decimal digits of a magnitude (the 128-bit count has no fmt support of its own).
std::string digits_of(unsigned __int128 value) {
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value > 0);
  std::ranges::reverse(digits);
  return digits;
}

}  // namespace

std::string to_full_cpu(const kube::Quantity& quantity) {
  // Nanocores to millionths of a core (thousandths of a millicore), half away from zero.
  const __int128 nanos = quantity.nanos();
  // Integer division truncates toward zero, so the remainder carries the sign of nanos. For
  // example, 123'456'789 nanos gives 123'456 micros and a remainder of 789, which rounds up to
  // "123.457". Likewise, -1'500 gives -1 and -500, which rounds to -2, printed "-0.002".
  __int128 micros = nanos / 1'000;
  const __int128 rest = nanos % 1'000;
  if (rest >= 500) ++micros;
  if (rest <= -500) --micros;
  const bool negative = micros < 0;
  // The negation is done in unsigned arithmetic, so even the most negative count has a magnitude.
  const unsigned __int128 magnitude =
      negative ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(micros)
               : static_cast<unsigned __int128>(micros);
  // The whole millicores come from digits_of. The three decimals are the magnitude's last three
  // digits, zero-padded.
  return fmt::format("{}{}.{:03}", negative ? "-" : "", digits_of(magnitude / 1'000),
                     static_cast<int>(magnitude % 1'000));
}

std::string to_full_cpu(std::string_view quantity_text) {
  const auto quantity = kube::Quantity::parse(quantity_text);
  return quantity ? to_full_cpu(*quantity) : std::string(UNKNOWN);
}

std::string to_memory_human(std::int64_t bytes) {
  // For example, 1'048'576 bytes gives "1024KB", 1'048'577 bytes gives "1MB", and -2'048 bytes
  // gives "-2KB".
  if (bytes <= MIB) return fmt::format("{}KB", bytes / KIB);
  if (bytes <= MB_LIMIT) return fmt::format("{}MB", bytes / MIB);
  // For example, 1'610'612'736 bytes is 1.5 GiB and prints as "1.50GB".
  return fmt::format("{:.2f}GB", static_cast<double>(bytes) / GIB);
}

std::string to_memory_human(double bytes) {
  if (bytes <= static_cast<double>(MIB)) return fmt::format("{:.2f}KB", bytes / static_cast<double>(KIB));
  if (bytes <= static_cast<double>(MB_LIMIT)) return fmt::format("{:.2f}MB", bytes / static_cast<double>(MIB));
  return fmt::format("{:.2f}GB", bytes / GIB);
}

std::string to_memory_human(const kube::Quantity& quantity) {
  // An empty result means the bytes do not fit, and the text is then "-".
  const auto bytes = quantity.to_bytes();
  return bytes ? to_memory_human(*bytes) : std::string(UNKNOWN);
}

}  // namespace common::memory_ext
