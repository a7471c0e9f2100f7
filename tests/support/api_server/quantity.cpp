/*
 * Turns a resource quantity string into the canonical text the API server would store, or into an
 * error message. The input is split into sign, integer digits, fraction digits and suffix, and the
 * suffix is read as a decimal, binary or exponent scale. Texts already in canonical form are
 * returned unchanged. Any other value becomes an exact decimal Amount, held as a digit string and
 * a scale; it is rounded up to nanos, capped when the suffix is binary, and written out by
 * canonical with a chosen suffix.
 */
#include "api_server/quantity.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace test_api {
namespace {

constexpr std::string_view format_wrong =
    "quantities must match the regular expression '^([+-]?[0-9.]+)([eEinumkKMGTP]*[-+]?[0-9]*)$'";
constexpr std::string_view numeric_wrong = "unable to parse numeric part of quantity";
constexpr std::string_view suffix_wrong = "unable to parse quantity's suffix";

// DecimalExponent marks an eN suffix, which canonical keeps in e-notation; the other two follow
// the suffix tables.
enum class Format { DecimalExponent, BinarySI, DecimalSI };

// The power of ten or of two for each suffix; the empty suffix is the plain number, and binary
// entry i is 1024 to the power i+1, which is how canonical indexes it.
constexpr std::array<std::pair<std::string_view, int>, 10> decimal_suffixes = {
    {{"n", -9}, {"u", -6}, {"m", -3}, {"", 0}, {"k", 3}, {"M", 6}, {"G", 9}, {"T", 12}, {"P", 15}, {"E", 18}}};
constexpr std::array<std::pair<std::string_view, int>, 6> binary_suffixes = {
    {{"Ki", 10}, {"Mi", 20}, {"Gi", 30}, {"Ti", 40}, {"Pi", 50}, {"Ei", 60}}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// parseQuantityString: the sign, the number as written, its integer digits without leading
// zeros, its fraction digits and the suffix.
struct Parts {
  bool positive = true;
  std::string_view value, num, denom, suffix;
};

// Returns nullopt only where the text after the number is not suffix letters, then an optional
// sign, then digits; a suffix of that shape that means nothing is left to interpret. For "-1.50Mi"
// it gives negative, num "1", denom "50", value "-1.50" and suffix "Mi".
std::optional<Parts> split(std::string_view str) {
  Parts p;
  std::size_t pos = 0;
  const std::size_t end = str.size();
  if (pos < end && (str[0] == '-' || str[0] == '+')) {
    p.positive = str[0] != '-';
    ++pos;
  }
  while (pos < end && str[pos] == '0') ++pos;
  // Only zeros after the sign: the number is zero and has no suffix.
  if (pos >= end) {
    p.num = "0";
    p.value = p.num;
    return p;
  }
  std::size_t i = pos;
  while (i < end && is_digit(str[i])) ++i;
  p.num = str.substr(pos, i - pos);
  if (i >= end) {
    p.value = str;
    return p;
  }
  pos = i;
  // A text such as ".5" or "0.5" still gets the integer part "0".
  if (p.num.empty()) p.num = "0";
  if (str[pos] == '.') {
    ++pos;
    i = pos;
    while (i < end && is_digit(str[i])) ++i;
    p.denom = str.substr(pos, i - pos);
    if (i >= end) {
      p.value = str;
      return p;
    }
    pos = i;
  }
  p.value = str.substr(0, pos);
  const std::size_t suffix_start = pos;
  while (pos < end && std::string_view("eEinumkKMGTP").find(str[pos]) != std::string_view::npos) ++pos;
  if (pos < end && (str[pos] == '-' || str[pos] == '+')) ++pos;
  while (pos < end && is_digit(str[pos])) ++pos;
  if (pos < end) return std::nullopt;
  p.suffix = str.substr(suffix_start);
  return p;
}

struct Suffix {
  int base = 10;
  int exponent = 0;
  Format format = Format::DecimalSI;
};

std::optional<Suffix> interpret(std::string_view suffix) {
  for (const auto& [text, exponent] : decimal_suffixes) {
    if (text == suffix) return Suffix{10, exponent, Format::DecimalSI};
  }
  for (const auto& [text, exponent] : binary_suffixes) {
    if (text == suffix) return Suffix{2, exponent, Format::BinarySI};
  }
  // An exponent suffix such as "e3" or "E-2"; a lone "E" has already matched the decimal 10^18
  // entry.
  if (suffix.size() > 1 && (suffix[0] == 'e' || suffix[0] == 'E')) {
    std::string_view digits = suffix.substr(1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int32_t exponent = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (ec == std::errc() && end == digits.data() + digits.size()) return Suffix{10, exponent, Format::DecimalExponent};
  }
  return std::nullopt;
}

// A decimal amount: `digits` (no leading zeros, "0" for zero) times 10^-scale.
struct Amount {
  bool negative = false;
  std::string digits;
  std::int64_t scale = 0;
};

// Strips leading zeros and keeps "0" for an all-zero or empty string.
std::string trimmed(std::string digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Doubles a decimal digit string in place; applied N times it multiplies by 2^N, so "3" with Ki
// becomes "3072".
void times_two(std::string& digits) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int d = (*it - '0') * 2 + carry;
    *it = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
}

// digits / divisor when it divides exactly.
std::optional<std::string> divided(const std::string& digits, int divisor) {
  std::string out;
  long remainder = 0;
  for (char c : digits) {
    remainder = remainder * 10 + (c - '0');
    out += static_cast<char>('0' + remainder / divisor);
    remainder %= divisor;
  }
  if (remainder != 0) return std::nullopt;
  return trimmed(out);
}

// Adds one to the magnitude and grows the string on a carry, as "999" becomes "1000".
void add_one(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Compares a digit string with an integer's digits.
int compare(const std::string& digits, std::string_view other) {
  // Neither side has leading zeros, so the longer string is the larger number.
  if (digits.size() != other.size()) return digits.size() < other.size() ? -1 : 1;
  return digits.compare(other) < 0 ? -1 : digits == other ? 0 : 1;
}

// Rounds away from zero to `scale` fraction digits at most (inf.RoundUp).
void round_up_to(Amount& a, std::int64_t scale) {
  // For example digits "15" at scale 10 (1.5n) drop one digit to "1"; the dropped 5 is not zero,
  // so the result is "2" at scale 9, which is 2n. The sign is kept apart, so negative values grow
  // in magnitude too.
  if (a.scale <= scale) return;
  const std::size_t drop = static_cast<std::size_t>(a.scale - scale);
  const bool inexact = drop >= a.digits.size() ? a.digits != "0"
                                               : a.digits.find_first_not_of('0', a.digits.size() - drop) != std::string::npos;
  a.digits = drop >= a.digits.size() ? "0" : a.digits.substr(0, a.digits.size() - drop);
  a.digits = trimmed(a.digits);
  a.scale = scale;
  if (inexact) add_one(a.digits);
}

// Binary amounts have no negative scale: their suffixes multiply by powers of two.
std::string integer_part(const Amount& a) {
  if (a.scale <= 0) return a.digits;
  const auto cut = static_cast<std::size_t>(a.scale);
  return cut >= a.digits.size() ? "0" : trimmed(a.digits.substr(0, a.digits.size() - cut));
}

bool has_fraction(const Amount& a) {
  if (a.scale <= 0) return false;
  const std::size_t from = a.digits.size() - std::min(a.digits.size(), static_cast<std::size_t>(a.scale));
  return a.digits.find_first_not_of('0', from) != std::string::npos;
}

// Quantity.CanonicalizeBytes: the number and its suffix.
std::string canonical(Amount a, Format format) {
  if (a.digits == "0") return "0";
  const std::string sign = a.negative ? "-" : "";
  if (format == Format::BinarySI) {
    std::string integer = integer_part(a);
    // A binary amount with a fraction, or under 1024, is written as a decimal.
    if (has_fraction(a) || compare(integer, "1024") < 0) {
      format = Format::DecimalSI;
    } else {
      int exponent = 0;
      // Divides by 1024 while the division is exact, up to Ei: 3145728 gives "3Mi", while 1536
      // does not divide evenly and prints as "1536".
      while (exponent < 6) {
        auto next = divided(integer, 1024);
        if (!next) break;
        integer = std::move(*next);
        ++exponent;
      }
      return sign + integer + (exponent == 0 ? "" : std::string(binary_suffixes[static_cast<std::size_t>(exponent - 1)].first));
    }
  }
  // Factors of ten move into the exponent, which then goes down to a multiple of three.
  std::int64_t exponent = -a.scale;
  // Trailing zeros move into the exponent, which then falls to a multiple of three as zeros are
  // padded on: 1.5 (digits "15", scale 1) has exponent -1, then "150" at -3, printed "150m"; 12000
  // gives "12" at 3, printed "12k".
  const auto last = a.digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(a.digits.size() - 1 - last);
  std::string number = a.digits.substr(0, last + 1);
  while (exponent % 3 != 0) {
    number += '0';
    --exponent;
  }
  if (format == Format::DecimalSI) {
    for (const auto& [text, e] : decimal_suffixes) {
      if (e == exponent) return sign + number + std::string(text);
    }
  }
  // Exponents outside the table, such as 10^21, and every DecimalExponent amount are written in
  // e-notation, with no suffix at exponent 0.
  return sign + number + (exponent == 0 ? "" : "e" + std::to_string(exponent));
}

}  // namespace

// Returns the canonical text, or the message of the first step that fails; the exact text "0" is
// returned at once.
std::expected<std::string, std::string> canonical_quantity(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string(format_wrong));
  if (text == "0") return std::string(text);
  const auto parts = split(text);
  if (!parts) return std::unexpected(std::string(format_wrong));
  const auto suffix = interpret(parts->suffix);
  if (!suffix) return std::unexpected(std::string(suffix_wrong));

  // The fast path keeps a text that is already canonical as it was written.
  const std::size_t digit_count = parts->num.size() + parts->denom.size();
  const std::string shifted = std::string(parts->num) + std::string(parts->denom);
  // A decimal text is kept as written when it has at most 18 digits, a scale that is a multiple of
  // three and not below -9, no three trailing zeros and no leading zero. So "1.5" (scale -1) and
  // "1000" (trailing zeros) take the slow path.
  if (suffix->format != Format::BinarySI) {
    const std::int64_t scale = suffix->exponent - static_cast<std::int64_t>(parts->denom.size());
    if (digit_count <= 18 && scale >= -9 && scale % 3 == 0 && !shifted.ends_with("000") && shifted[0] != '0') {
      return std::string(text);
    }
  } else if (parts->denom.empty()) {
    // A binary text without a fraction is kept when it has few enough digits, its shifted value
    // fits int64, and it is not a multiple of 8. Such a number cannot be a multiple of 1024, so it
    // cannot fold into a larger suffix the way "1024Ki" folds into "1Mi". "1Ki" stays as written,
    // while "1Ei" fails the digit budget.
    const int precision = 15 - static_cast<int>(parts->num.size()) -
                          static_cast<int>(static_cast<float>(suffix->exponent) * 3 / 10) - 1;
    std::int64_t number = 0;
    std::from_chars(shifted.data(), shifted.data() + shifted.size(), number);
    const bool fits = (static_cast<__int128>(number) << suffix->exponent) <= INT64_MAX;
    if (precision >= 0 && fits && suffix->exponent % 10 == 0 && (number & 0x07) != 0) return std::string(text);
  }

  // The written number becomes digits plus a scale that counts its fraction digits: "-2.50" gives
  // digits "250", scale 2, negative.
  std::string_view value = parts->value;
  Amount a;
  a.negative = !parts->positive;
  if (value.starts_with('-') || value.starts_with('+')) value.remove_prefix(1);
  const auto dot = value.find('.');
  std::string digits(value.substr(0, dot));
  if (dot != std::string_view::npos) {
    digits += value.substr(dot + 1);
    a.scale = static_cast<std::int64_t>(value.size() - dot - 1);
  }
  if (digits.empty() || !std::ranges::all_of(digits, is_digit)) return std::unexpected(std::string(numeric_wrong));
  a.digits = trimmed(digits);
  // A decimal suffix shifts the scale, so "1.5k" gives "15" at scale -2; a binary suffix
  // multiplies the digits exactly.
  if (suffix->base == 10) {
    a.scale -= suffix->exponent;
  } else {
    for (int i = 0; i < suffix->exponent; ++i) times_two(a.digits);
  }
  // Values finer than a nano round up to one (so that a request for some gets some).
  if (a.digits != "0") round_up_to(a, 9);
  Format format = suffix->format;
  // Binary amounts above the int64 maximum, or equal to it with a fraction, are clamped to that
  // maximum. Those with a zero integer part print as decimals: "0.0001Ki" is 0.1024 and prints
  // "102400u".
  if (format == Format::BinarySI) {
    constexpr std::string_view max_allowed = "9223372036854775807";
    const std::string integer = integer_part(a);
    const int against_max = compare(integer, max_allowed);
    if (against_max > 0 || (against_max == 0 && has_fraction(a))) {
      a.digits = max_allowed;
      a.scale = 0;
    } else if (integer == "0" && a.digits != "0") {
      format = Format::DecimalSI;
    }
  }
  if (a.digits == "0") a.negative = false;
  return canonical(std::move(a), format);
}

}  // namespace test_api
