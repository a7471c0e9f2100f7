#include "kube/quantity.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace kube {
namespace {

constexpr __int128 INT128_MAX_VALUE = static_cast<__int128>((~static_cast<unsigned __int128>(0)) >> 1);

// Digits of the integer part beyond which no value fits (INT128_MAX has 39 digits).
constexpr std::int64_t MAX_INTEGER_DIGITS = 39;
// A value whose first digit lies this far behind the point stays below one unit even
// after the largest binary suffix (2^60 < 10^19).
constexpr std::int64_t MIN_POINT = -20;
// Larger exponents only say "far too large" or "far too small"; clamping keeps the sums finite.
constexpr std::int64_t EXPONENT_CLAMP = 1'000'000;

struct Suffix {
  std::int64_t decimal_exponent = 0;
  int binary_exponent = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<Suffix> read_suffix(std::string_view suffix) {
  struct Known {
    std::string_view text;
    Suffix value;
  };
  static constexpr Known KNOWN[] = {
      {"", {0, 0}},    {"n", {-9, 0}},  {"u", {-6, 0}},  {"m", {-3, 0}},  {"k", {3, 0}},   {"M", {6, 0}},
      {"G", {9, 0}},   {"T", {12, 0}},  {"P", {15, 0}},  {"E", {18, 0}},  {"Ki", {0, 10}}, {"Mi", {0, 20}},
      {"Gi", {0, 30}}, {"Ti", {0, 40}}, {"Pi", {0, 50}}, {"Ei", {0, 60}},
  };
  for (const auto& known : KNOWN) {
    if (known.text == suffix) return known.value;
  }
  // A decimal exponent: "e" or "E", an optional sign, at least one digit.
  if (suffix.size() < 2 || (suffix[0] != 'e' && suffix[0] != 'E')) return std::nullopt;
  std::size_t i = 1;
  bool negative = false;
  if (suffix[i] == '+' || suffix[i] == '-') negative = suffix[i++] == '-';
  if (i == suffix.size()) return std::nullopt;
  std::int64_t exponent = 0;
  for (; i < suffix.size(); ++i) {
    if (!is_digit(suffix[i])) return std::nullopt;
    if (exponent < EXPONENT_CLAMP) exponent = exponent * 10 + (suffix[i] - '0');
  }
  return Suffix{negative ? -exponent : exponent, 0};
}

// value = 0.digits × 10^point × 2^binary_exponent, with digits free of leading zeros.
// Returns the magnitude rounded up to a whole count, or nullopt when it does not fit.
std::optional<__int128> whole_count(std::string_view digits, std::int64_t point, int binary_exponent) {
  if (point > MAX_INTEGER_DIGITS) return std::nullopt;
  if (point < MIN_POINT) return 1;  // non-zero, below one unit: rounds up

  // The number as decimal digits with a fixed count of fraction digits.
  std::string number;
  std::size_t fraction_digits = 0;
  const auto length = static_cast<std::int64_t>(digits.size());
  if (point <= 0) {
    number.assign(static_cast<std::size_t>(-point), '0');
    number += digits;
    fraction_digits = number.size();
  } else if (point >= length) {
    number = digits;
    number.append(static_cast<std::size_t>(point - length), '0');
  } else {
    number = digits;
    fraction_digits = static_cast<std::size_t>(length - point);
  }

  // Multiply by 2^binary_exponent (at most 2^60): digit × 2^60 + carry stays below 2^64.
  if (binary_exponent > 0) {
    std::uint64_t carry = 0;
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
      const std::uint64_t product = (static_cast<std::uint64_t>(*it - '0') << binary_exponent) + carry;
      *it = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    std::string head;
    for (; carry > 0; carry /= 10) head.insert(head.begin(), static_cast<char>('0' + carry % 10));
    number.insert(0, head);
  }

  const std::size_t integer_digits = number.size() - fraction_digits;
  __int128 count = 0;
  for (std::size_t i = 0; i < integer_digits; ++i) {
    if (count > (INT128_MAX_VALUE - (number[i] - '0')) / 10) return std::nullopt;
    count = count * 10 + (number[i] - '0');
  }
  for (std::size_t i = integer_digits; i < number.size(); ++i) {
    if (number[i] != '0') {
      if (count == INT128_MAX_VALUE) return std::nullopt;
      return count + 1;
    }
  }
  return count;
}

// n / divisor rounded away from zero; no negation, so the smallest value is safe too.
__int128 divide_rounding_up(__int128 n, __int128 divisor) {
  __int128 quotient = n / divisor;
  if (n % divisor != 0) quotient += n > 0 ? 1 : -1;
  return quotient;
}

std::expected<std::int64_t, QuantityError> to_int64(__int128 value) {
  if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min()) {
    return std::unexpected(QuantityError::OutOfRange);
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::string_view to_string(QuantityError error) {
  switch (error) {
    case QuantityError::Empty:
      return "empty quantity";
    case QuantityError::Syntax:
      return "quantity not in the expected form";
    case QuantityError::OutOfRange:
      return "quantity out of range";
  }
  return "quantity error";
}

std::expected<Quantity, QuantityError> Quantity::parse(std::string_view text) {
  if (text.empty()) return std::unexpected(QuantityError::Empty);
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';

  const std::size_t integer_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::string_view integer_part = text.substr(integer_start, i - integer_start);
  std::string_view fraction_part;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    fraction_part = text.substr(fraction_start, i - fraction_start);
  }
  if (integer_part.empty() && fraction_part.empty()) return std::unexpected(QuantityError::Syntax);
  const auto suffix = read_suffix(text.substr(i));
  if (!suffix) return std::unexpected(QuantityError::Syntax);

  std::string digits(integer_part);
  digits += fraction_part;
  // Count in units of 10^-9: the point moves 9 places further right.
  std::int64_t point = static_cast<std::int64_t>(integer_part.size()) + suffix->decimal_exponent + 9;
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Quantity{};
  point -= static_cast<std::int64_t>(first);
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);

  const auto count = whole_count(digits, point, suffix->binary_exponent);
  if (!count) return std::unexpected(QuantityError::OutOfRange);
  return Quantity{negative ? -*count : *count};
}

std::expected<Quantity, QuantityError> Quantity::checked_add(const Quantity& other) const {
  __int128 sum = 0;
  if (__builtin_add_overflow(nanos_, other.nanos_, &sum)) return std::unexpected(QuantityError::OutOfRange);
  return Quantity{sum};
}

std::expected<std::int64_t, QuantityError> Quantity::to_bytes() const {
  return to_int64(divide_rounding_up(nanos_, 1'000'000'000));
}

std::expected<std::int64_t, QuantityError> Quantity::to_millicores() const {
  return to_int64(divide_rounding_up(nanos_, 1'000'000));
}

}  // namespace kube
