#include "kube/yaml_scalar.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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

bool is_decimal_int(std::string_view s) noexcept {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return all_of(s, is_digit);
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

PlainKind resolve_plain(std::string_view s) noexcept {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return PlainKind::Null;
  if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE")
    return PlainKind::Bool;
  if (is_decimal_int(s)) return PlainKind::Int;
  if (s.size() > 2 && s[0] == '0' && s[1] == 'o' && all_of(s.substr(2), [](char c) noexcept { return c >= '0' && c <= '7'; }))
    return PlainKind::Int;
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x' && all_of(s.substr(2), is_hex)) return PlainKind::Int;
  if (is_float(s) || is_special_float(s) || is_nan(s)) return PlainKind::Float;
  return PlainKind::String;
}

std::string format_double(double value) {
  auto out = fmt::format("{}", value);
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

std::optional<std::string> json_number(std::string_view s, PlainKind kind) {
  if (kind == PlainKind::Int) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'o' || s[1] == 'x')) {
      std::uint64_t v = 0;
      const int base = s[1] == 'o' ? 8 : 16;
      const auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
      if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
      return fmt::format("{}", v);
    }
    const bool negative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+') s.remove_prefix(1);
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    if (negative) {
      std::int64_t v = 0;
      const std::string text = "-" + std::string(s);
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
      return fmt::format("{}", v);
    }
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return fmt::format("{}", v);
  }
  if (kind == PlainKind::Float) {
    if (is_special_float(s) || is_nan(s)) return std::nullopt;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return format_double(v);
  }
  return std::nullopt;
}

bool plain_safe(std::string_view s) noexcept {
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
