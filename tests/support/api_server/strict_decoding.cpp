/*
 * Builds the exact error and warning texts of strict decoding: unknown and duplicate field
 * messages from the key occurrences a caller collected, YAML duplicate-key messages, the joined
 * "strict decoding error" text and its split into Warning texts, and the ApiError values that
 * refuse a body, a patch or an apply. The functions keep no state; go_quoted and go_value_text
 * render strings and decoded values in Go's printing style so the messages match character for
 * character.
 */
#include "api_server/strict_decoding.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <boost/json.hpp>

namespace test_api {
namespace json = boost::json;
namespace {

// The same prefixes both build YAML errors and let strict_warnings recognise them, so changing one
// changes both.
constexpr std::string_view yaml_prefix = "yaml: unmarshal errors:\n";
constexpr std::string_view converting_prefix = "error converting YAML to JSON: ";

// A separator goes only between parts, and an empty vector gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// The paths of `unknown` contain `path`'s parent or a parent of it.
bool inside_any(const std::set<std::string, std::less<>>& unknown, std::string_view path) {
  // Each prefix that ends just before a '.' or '[' is looked up: for "spec.foo[0].bar" that is
  // "spec", "spec.foo" and "spec.foo[0]". Starting at 1 keeps the empty prefix out.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if ((path[i] == '.' || path[i] == '[') && unknown.contains(path.substr(0, i))) return true;
  }
  return false;
}

// The length of the UTF-8 sequence at `s`, or 0 when it is not a valid one.
std::size_t utf8_length(std::string_view s, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
  // continuation byte or a higher lead gives 0.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  // A sequence cut off by the end of the text is invalid.
  if (length == 0 || length > s.size()) return 0;
  // The mask keeps the payload bits of the lead: 0x1f for length 2, 0x0f for 3, 0x07 for 4. For C3
  // A9, 0xC3 & 0x1f is 3, and 3 << 6 | 0x29 gives 0xE9.
  code = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3f);
  }
  // Overlong forms such as C0 80 (value 0, below 0x80 for length 2), values past U+10FFFF and
  // surrogate halves are rejected.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

// Fixed width, lowercase and zero-padded on the left: hex(0x1b, 2) is "1b", hex(0x85, 4) is
// "0085". Digits beyond `digits` are dropped.
std::string hex(std::uint32_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 0xf];
  return out;
}

}  // namespace

std::string unknown_field_error(std::string_view path) { return "unknown field \"" + std::string(path) + "\""; }

std::vector<std::string> duplicate_field_errors(const std::vector<KeyOccurrence>& keys) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& key : keys) {
    // A key repeated three times still gives one message, at the place of its first repeated
    // occurrence.
    if (key.repeated && seen.insert(key.path).second) out.push_back("duplicate field \"" + key.path + "\"");
  }
  return out;
}

// Keys are walked in document order. Anything under an unknown field is skipped, and unknown is
// checked before repeated, so a repeated unknown "spec.x" with a child "spec.x.y" yields one
// `unknown field "spec.x"`. `said` drops the same text when the key comes round again.
std::vector<std::string> typed_body_errors(const std::vector<KeyOccurrence>& keys,
                                           const std::vector<std::string>& unknown_paths) {
  const std::set<std::string, std::less<>> unknown(unknown_paths.begin(), unknown_paths.end());
  std::set<std::string, std::less<>> said;
  std::vector<std::string> out;
  for (const auto& key : keys) {
    if (inside_any(unknown, key.path)) continue;
    const bool is_unknown = unknown.contains(key.path);
    if (!is_unknown && !key.repeated) continue;
    std::string error = is_unknown ? unknown_field_error(key.path) : "duplicate field \"" + key.path + "\"";
    if (said.insert(error).second) out.push_back(std::move(error));
  }
  return out;
}

std::string yaml_unmarshal_error(const std::vector<DuplicateKey>& duplicates) {
  std::vector<std::string> lines;
  for (const auto& d : duplicates) {
    lines.push_back("line " + std::to_string(d.line) + ": key " + go_quoted(d.key) + " already set in map");
  }
  return std::string(yaml_prefix) + "  " + joined(lines, "\n  ");
}

std::string yaml_to_json_error(const std::vector<DuplicateKey>& duplicates) {
  return std::string(converting_prefix) + yaml_unmarshal_error(duplicates);
}

std::string strict_decoding_error(const std::vector<std::string>& errors) {
  return "strict decoding error: " + joined(errors, ", ");
}

// Errors that are not YAML pass through unchanged; a YAML error, with or without the conversion
// prefix, becomes one warning per line with its leading spaces removed.
std::vector<std::string> strict_warnings(const std::vector<std::string>& errors) {
  std::vector<std::string> out;
  for (const auto& error : errors) {
    std::string_view rest = error;
    if (rest.starts_with(converting_prefix)) rest.remove_prefix(converting_prefix.size());
    if (!rest.starts_with(yaml_prefix)) {
      out.push_back(error);
      continue;
    }
    rest.remove_prefix(yaml_prefix.size());
    while (!rest.empty()) {
      // The last line has no newline: find gives npos and the clamp ends it at the text's end.
      const auto end = std::min(rest.find('\n'), rest.size());
      std::string_view line = rest.substr(0, end);
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      out.emplace_back(line);
      // Clamping lets the last line empty `rest`, so a trailing newline adds no empty warning.
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return out;
}

ApiError strict_body_error(std::string_view kind, std::string_view version, const std::vector<std::string>& errors) {
  // For example: Deployment in version "v1" cannot be handled as a Deployment: strict decoding
  // error: unknown field "spec.replicass".
  return ApiError::bad_request(std::string(kind) + " in version " + go_quoted(version) + " cannot be handled as a " +
                               std::string(kind) + ": " + strict_decoding_error(errors));
}

ApiError strict_patch_error(std::string_view invalid_value, const std::vector<std::string>& errors) {
  return ApiError::invalid("", "", "", "patch",
                           "Invalid value: " + go_quoted(invalid_value) + ": " + strict_decoding_error(errors));
}

ApiError strict_apply_error(std::string_view error) {
  return ApiError::bad_request("error strict decoding YAML: " + std::string(error));
}

ApiError typed_patch_error(std::string_view ns, std::string_view name, std::string_view group,
                           std::string_view version, std::string_view kind, const std::vector<std::string>& errors) {
  // A single error stands alone after the colon; several follow "errors:" on lines indented by two
  // spaces.
  const std::string detail = errors.size() == 1 ? errors.front() : "errors:\n  " + joined(errors, "\n  ");
  // A plain error, not a Status: the API server answers it as a 500 without a reason.
  return ApiError{500, "",
                  "failed to create typed patch object (" + std::string(ns) + "/" + std::string(name) + "; " +
                      std::string(group) + "/" + std::string(version) + ", Kind=" + std::string(kind) + "): " + detail};
}

// The text is walked one UTF-8 sequence at a time. Each byte that does not start a valid sequence
// is written as \xNN and skipped alone, so a cut-off three-byte sequence gives an escape per byte.
std::string go_quoted(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = utf8_length(text, code);
    if (length == 0) {
      out += "\\x" + hex(static_cast<unsigned char>(text.front()), 2);
      text.remove_prefix(1);
      continue;
    }
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        // Other control characters below 0x20 and DEL become two-digit \x escapes.
        if (code < 0x20 || code == 0x7f) {
          out += "\\x" + hex(code, 2);
        } else if ((code >= 0x80 && code < 0xa0) || code == 0xad || code == 0x2028 || code == 0x2029 ||
                   code == 0xfeff) {
          out += "\\u" + hex(code, 4);
        } else {
          out += text.substr(0, length);
        }
    }
    text.remove_prefix(length);
  }
  return out + "\"";
}

// The pointers refer into `object`, so the result is only good while `object` lives unchanged.
// Keys compare as byte strings.
std::vector<std::pair<std::string, const json::value*>> sorted_members(const json::object& object) {
  std::vector<std::pair<std::string, const json::value*>> members;
  for (const auto& member : object) members.emplace_back(std::string(member.key()), &member.value());
  std::ranges::sort(members, {}, &std::pair<std::string, const json::value*>::first);
  return members;
}

// A stack of its own holds the open maps and lists: values nest as deeply as the decoder lets
// them.
std::string go_value_text(const json::value& value) {
  struct Open {
    std::vector<std::pair<std::string, const json::value*>> members;  // of a map, sorted
    const json::array* items = nullptr;                               // of a list
    std::size_t next = 0;
  };
  std::string out;
  std::vector<Open> open;
  const auto start = [&](const json::value& v) {
    switch (v.kind()) {
      case json::kind::object:
        out += "map[";
        open.push_back({sorted_members(v.get_object()), nullptr, 0});
        break;
      case json::kind::array:
        out += "[";
        open.push_back({{}, &v.get_array(), 0});
        break;
      // Strings are written raw, without quotes or escapes.
      case json::kind::string: out += v.get_string(); break;
      case json::kind::int64: out += std::to_string(v.get_int64()); break;
      case json::kind::uint64: out += std::to_string(v.get_uint64()); break;
      case json::kind::double_: {
        char text[32];
        // to_chars writes the shortest text that reads back as the same double; if it fails,
        // nothing is written.
        const auto [end, ec] = std::to_chars(text, text + sizeof text, v.get_double());
        if (ec == std::errc()) out.append(text, end);
        break;
      }
      case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
      case json::kind::null: out += "<nil>"; break;
    }
  };
  // A scalar is written here and opens nothing, so the loop never runs: the value 3 gives "3".
  start(value);
  while (!open.empty()) {
    Open& top = open.back();
    // Maps and lists both close with ']', since start wrote "map[" or "[". Tracing
    // {"spec":{"replicas":3}}: "map[", "spec:", "map[", "replicas:", "3", then one ']' for each.
    if (top.next == (top.items != nullptr ? top.items->size() : top.members.size())) {
      out += ']';
      open.pop_back();
      continue;
    }
    // Elements after the first are separated by a single space.
    if (top.next > 0) out += ' ';
    const json::value* next = nullptr;
    if (top.items != nullptr) {
      next = &(*top.items)[top.next];
    } else {
      out += top.members[top.next].first;
      out += ':';
      next = top.members[top.next].second;
    }
    ++top.next;
    start(*next);  // may add to `open`: `top` is not used after it
  }
  return out;
}

}  // namespace test_api
