/*
 * Turns a client's text into a JSON value under the header's depth limit and rewrites Boost.JSON's
 * too-deep error into the text clients expect. parse_json returns any error as a value, while
 * parse_stored reads stored text with more headroom and throws.
 */
#include "api_server/json_text.h"

#include <boost/json.hpp>

namespace test_api {
namespace json = boost::json;
namespace {

// The bracket that opens the level past `max_json_depth`, as Go's scanner names it.
char deepest_opening(std::string_view text) {
  // Counts open brackets outside strings; a backslash skips the next character, so an escaped
  // quote never ends the string.
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > max_json_depth) return c;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return '{';
}

}  // namespace

std::expected<json::value, std::string> parse_json(std::string_view text) {
  json::parse_options options;
  options.max_depth = max_json_depth;
  boost::system::error_code ec;
  json::value value = json::parse(text, ec, {}, options);
  if (ec == json::error::too_deep) {
    return std::unexpected(std::string("invalid character '") + deepest_opening(text) + "' exceeded max depth");
  }
  if (ec) return std::unexpected(ec.message());
  return value;
}

json::value parse_stored(std::string_view text) {
  json::parse_options options;
  // Eight levels over the client limit let a stored object that was accepted at the limit be read
  // back after managedFields nest its fields deeper.
  options.max_depth = max_json_depth + 8;
  return json::parse(text, {}, options);
}

}  // namespace test_api
