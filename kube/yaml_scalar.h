#pragma once

// Scalar rules shared by the YAML writer and reader: how a plain scalar resolves as kubectl
// reads a manifest (go-yaml v2, mostly YAML 1.1: yes/no/on/off are booleans, a leading 0 is
// octal, underscores in numbers are dropped), and which strings must not be written plain.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kube::yaml {

enum class PlainKind { Null, Bool, Int, Float, String };

// Kind of a plain (unquoted, untagged) scalar.
PlainKind resolve_plain(std::string_view text);

// The value of a plain scalar of kind Bool.
bool plain_bool(std::string_view text) noexcept;

// JSON text of a plain scalar of kind Int or Float as kubectl sends it ("0400" → "256",
// "0x1F" → "31", "1_000" → "1000", "+.5" → "0.5", "1e3" → "1000"); nullopt when JSON
// cannot hold it (.inf, .nan, beyond 64 bits).
std::optional<std::string> json_number(std::string_view text, PlainKind kind);

// JSON text of a double as the writer and reader both format it: shortest round-trip
// digits, with ".0" added when the text would otherwise read as an integer.
std::string format_double(double value);

// The character that UTF-8 `text` (not empty) starts with and its length in bytes; a byte that
// starts no valid character stands alone, as U+FFFD.
struct Utf8Char {
  char32_t code;
  std::size_t size;
};
Utf8Char first_char(std::string_view text) noexcept;

// Characters that a written text carries only as escapes inside double quotes: those YAML does
// not allow raw (controls, U+FFFE, U+FFFF), its own line breaks (U+0085, U+2028, U+2029), a byte
// order mark, bidirectional controls (invisible, they reorder what the reader sees around them),
// and U+FDD0 and U+FDD1, which text editors take for paragraph breaks.
bool escaped_when_written(char32_t c) noexcept;

// True when `text` may be written as a plain scalar and be read back as this same string
// by a YAML 1.2 reader and by YAML 1.1 readers (yes/no/on/off, octal, sexagesimal).
bool plain_safe(std::string_view text);

}  // namespace kube::yaml
