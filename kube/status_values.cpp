#include "kube/status_values.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace kube {
namespace {

// field.ErrorType texts of the errors whose body quotes the bad value.
constexpr std::array VALUE_TYPES{std::string_view("Invalid value"), std::string_view("Unsupported value"),
                                 std::string_view("Duplicate value"), std::string_view("Not found")};

constexpr std::string_view LEFT_OUT = " (the rest of the server's message is left out: it quotes a value)";
constexpr std::string_view LINES_LEFT_OUT =
    " (the rest of the server's message is left out: its further lines may show values of the object)";

// What may follow a value in a field error: its detail, the next error of a list, the list's
// end, or the end of the text.
bool ends_value(std::string_view rest) {
  return rest.empty() || rest.front() == ':' || rest.front() == ',' || rest.front() == ']';
}

bool token_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
         c == '+' || c == '_' || c == '%';
}

// The length of the value at the start of `text`, when it can be told where it ends: a string
// quoted by Go's %q or by JSON (backslash escapes, never a bare quote inside), or one plain token.
std::optional<std::size_t> value_length(std::string_view text) {
  std::size_t end = 0;
  if (!text.empty() && text.front() == '"') {
    std::size_t i = 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    if (i >= text.size()) return std::nullopt;
    end = i + 1;
  } else {
    while (end < text.size() && token_char(text[end])) ++end;
    if (end == 0) return std::nullopt;
  }
  if (!ends_value(text.substr(end))) return std::nullopt;
  return end;
}

// The value type whose "<type>: " starts `text`.
std::optional<std::string_view> value_type_at(std::string_view text) {
  for (const auto type : VALUE_TYPES) {
    if (text.starts_with(type) && text.substr(type.size()).starts_with(": ")) return type;
  }
  return std::nullopt;
}

// kube-openapi's "<field> in <place> must be of type <type>: <value>" (errors.InvalidType's
// typeFailWithData): a format's refusal quotes the value again after its reason ("must be of
// type byte: \"…\""). A type's refusal quotes the JSON type of what it got there, which is kept.
constexpr std::string_view TYPE_REASON = " must be of type ";
constexpr std::array JSON_TYPES{std::string_view(R"("string")"), std::string_view(R"("number")"),
                                std::string_view(R"("integer")"), std::string_view(R"("boolean")"),
                                std::string_view(R"("array")"),  std::string_view(R"("object")"),
                                std::string_view(R"("null")")};

// The length of the type named after TYPE_REASON at the start of `text`.
std::size_t type_length(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && (token_char(text[end]) || text[end] == ',')) ++end;
  return end;
}

// The text before its first line break, without the blanks that end the line; whether there was one.
std::pair<std::string_view, bool> first_line(std::string_view text) {
  const auto end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return {text, false};
  std::string_view line = text.substr(0, end);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return {line, true};
}

}  // namespace

std::string without_values(std::string_view message) {
  const auto [text, cut] = first_line(message);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i).starts_with(TYPE_REASON)) {
      const std::size_t type_end = i + TYPE_REASON.size() + type_length(text.substr(i + TYPE_REASON.size()));
      out += text.substr(i, type_end - i);
      i = type_end;
      if (!text.substr(i).starts_with(": ")) continue;
      const std::string_view rest = text.substr(i + 2);
      const auto length = value_length(rest);
      if (!length) return out + std::string(LEFT_OUT);
      if (std::ranges::find(JSON_TYPES, rest.substr(0, *length)) == JSON_TYPES.end()) i += 2 + *length;
      continue;
    }
    const auto type = value_type_at(text.substr(i));
    if (!type) {
      out += text[i++];
      continue;
    }
    out += *type;
    const std::size_t value_start = i + type->size() + 2;
    const auto length = value_length(text.substr(value_start));
    if (!length) return out + std::string(LEFT_OUT);
    i = value_start + *length;
    // "Invalid value: \"x\": why" reads "Invalid value: why".
    if (text.substr(i).starts_with(": ")) {
      out += ": ";
      i += 2;
    }
  }
  if (cut) out += LINES_LEFT_OUT;
  return out;
}

}  // namespace kube
