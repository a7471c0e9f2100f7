#include "kube/yaml_scalar.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "kube/utf8.h"

namespace kube::yaml {

namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_hex(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_alnum(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool all_of(std::string_view s, bool (*pred)(char) noexcept) noexcept {
  if (s.empty()) return false;
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

// [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
bool is_float(std::string_view s) noexcept {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t int_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  std::size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    if (int_digits == 0 && frac_digits == 0) return false;
  } else if (int_digits == 0) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

bool is_special_float(std::string_view s) noexcept {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return s == ".inf" || s == ".Inf" || s == ".INF";
}

bool is_nan(std::string_view s) noexcept { return s == ".nan" || s == ".NaN" || s == ".NAN"; }

bool iequals(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

Utf8Char first_char(std::string_view s) noexcept {
  const std::size_t size = utf8::valid_sequence(s, 0);
  if (size == 0) return {0xFFFD, 1};
  // The lead byte keeps 7, 5, 4 or 3 bits; each later one 6.
  static constexpr std::array<unsigned char, 5> LEAD_BITS{0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(s[0]) & LEAD_BITS[size];
  for (std::size_t i = 1; i < size; ++i) code = (code << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return {code, size};
}

bool escaped_when_written(char32_t c) noexcept {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE ||
         c == 0xFFFF || c == 0xFDD0 || c == 0xFDD1 || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

// The words YAML 1.1 reads as booleans, as kubectl's reader (go-yaml v2) lists them.
constexpr std::array<std::string_view, 11> TRUE_WORDS{"y",  "Y",    "yes", "Yes", "YES", "true",
                                                      "True", "TRUE", "on",  "On",  "ON"};
constexpr std::array<std::string_view, 11> FALSE_WORDS{"n",     "N",     "no",  "No",  "NO", "false",
                                                       "False", "FALSE", "off", "Off", "OFF"};

bool listed(std::string_view s, std::span<const std::string_view> words) noexcept {
  return std::ranges::find(words, s) != words.end();
}

// An integer as Go's strconv.ParseInt with base 0 reads it, after go-yaml dropped the
// underscores: an optional sign, then 0x/0o/0b with their digits, a leading 0 for octal, or
// decimal digits. The base and the digits; nullopt when it is not one.
std::string without_underscores(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != '_') out += c;
  return out;
}

struct IntDigits {
  bool negative = false;
  int base = 10;
  std::string digits;
};

std::optional<IntDigits> int_digits(std::string_view s) {
  const std::string plain = without_underscores(s);
  IntDigits out;
  std::string_view rest = plain;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
    out.negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (rest.size() > 2 && rest[0] == '0') {
    const char prefix = static_cast<char>(rest[1] | 0x20);
    if (prefix == 'x') out.base = 16;
    if (prefix == 'o') out.base = 8;
    if (prefix == 'b') out.base = 2;
    if (out.base != 10) rest.remove_prefix(2);
  }
  if (out.base == 10 && rest.size() > 1 && rest[0] == '0') out.base = 8;
  const auto digit_of_base = [&](char c) {
    switch (out.base) {
      case 2: return c == '0' || c == '1';
      case 8: return c >= '0' && c <= '7';
      case 16: return is_hex(c);
      default: return is_digit(c);
    }
  };
  if (rest.empty() || !std::ranges::all_of(rest, digit_of_base)) return std::nullopt;
  out.digits = rest;
  return out;
}

}  // namespace

PlainKind resolve_plain(std::string_view s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return PlainKind::Null;
  if (listed(s, TRUE_WORDS) || listed(s, FALSE_WORDS)) return PlainKind::Bool;
  if (is_special_float(s) || is_nan(s)) return PlainKind::Float;
  const char first = s[0];
  // go-yaml tries numbers only for a text that starts with a digit or a sign, or a dot
  // (then a float as Go reads one).
  if (first == '.') return is_float(s) ? PlainKind::Float : PlainKind::String;
  if (!is_digit(first) && first != '-' && first != '+') return PlainKind::String;
  if (int_digits(s)) return PlainKind::Int;
  if (is_float(without_underscores(s))) return PlainKind::Float;
  return PlainKind::String;
}

bool plain_bool(std::string_view text) noexcept { return listed(text, TRUE_WORDS); }

std::string format_double(double value) {
  auto out = fmt::format("{}", value);
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

std::optional<std::string> json_number(std::string_view s, PlainKind kind) {
  if (kind == PlainKind::Int) {
    const auto parts = int_digits(s);
    if (!parts) return std::nullopt;
    // Up to 64 bits of magnitude, negative only as far as a signed 64-bit integer holds.
    std::uint64_t magnitude = 0;
    const char* begin = parts->digits.data();
    const char* end = begin + parts->digits.size();
    const auto [stop, ec] = std::from_chars(begin, end, magnitude, parts->base);
    if (ec != std::errc{} || stop != end) return std::nullopt;
    if (!parts->negative || magnitude == 0) return fmt::format("{}", magnitude);
    constexpr std::uint64_t most_negative = std::uint64_t{1} << 63;
    if (magnitude > most_negative) return std::nullopt;
    return fmt::format("-{}", magnitude);
  }
  if (kind == PlainKind::Float) {
    if (is_special_float(s) || is_nan(s)) return std::nullopt;
    std::string plain = without_underscores(s);
    std::string_view text = plain;
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    // As Go's encoding/json writes the float64 kubectl read: no fraction when it has none.
    return fmt::format("{}", v);
  }
  return std::nullopt;
}

bool plain_safe(std::string_view s) {
  if (s.empty() || resolve_plain(s) != PlainKind::String) return false;
  // Starting with a letter, digit, '/' or '_' rules out every indicator, quote, blank and
  // the signs and dots of numbers.
  const char first = s.front();
  if (!is_alnum(first) && first != '/' && first != '_') return false;
  if (s.back() == ' ' || s.back() == ':') return false;
  // Words that YAML 1.1 readers take for booleans or null.
  static constexpr std::array<std::string_view, 9> words{"y", "n", "yes", "no", "on", "off", "true", "false", "null"};
  for (auto w : words)
    if (iequals(s, w)) return false;
  // Digits with separators read as numbers by YAML 1.1 readers: 0755, 1_000, 1:20, 0b101, 1e3.
  if (is_digit(first) && all_of(s, [](char c) noexcept {
        return is_hex(c) || c == '_' || c == ':' || c == '.' || c == 'x' || c == 'o' || c == 'b' || c == '+' ||
               c == '-';
      }))
    return false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = first_char(s.substr(i));
    if (escaped_when_written(c.code)) return false;
    if (c.code >= 0x80) {  // other UTF-8 text is written as is
      i += c.size;
      continue;
    }
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ' ') return false;
    if (s[i] == '#' && s[i - 1] == ' ') return false;
    switch (s[i]) {
      case '"':
      case '\'':
      case '\\':
      case '`':
      case '{':
      case '}':
      case '[':
      case ']':
      case ',':
      case '!':
      case '&':
      case '*':
      case '|':
      case '>':
      case '%':
      case '@': return false;
      default: break;
    }
    ++i;
  }
  return true;
}

}  // namespace kube::yaml
