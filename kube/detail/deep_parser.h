#pragma once

// Private to kube/ sources: a simdjson DOM parser that reads a server's answer as deeply as
// kube-apiserver nests objects. Its own default stops at 1024 levels.

#include <string>
#include <tuple>

#include <fmt/format.h>
#include <simdjson.h>

#include "kube/object_depth.h"

namespace kube::detail {

// The depth is set once here; growing the capacity later keeps it. simdjson counts the members
// of an object one level below where they nest, so it is given one level more.
inline simdjson::dom::parser deep_parser() {
  simdjson::dom::parser parser;
  // Should this allocation fail, the first parse allocates again, with no more than simdjson's
  // default depth.
  std::ignore = parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, MAX_ANSWER_DEPTH + 1);
  return parser;
}

// Why a text could not be parsed, never quoting it.
inline std::string parse_failure(simdjson::error_code code) {
  if (code == simdjson::DEPTH_ERROR) return fmt::format("the JSON nests deeper than {} levels", MAX_ANSWER_DEPTH);
  return fmt::format("invalid JSON: {}", simdjson::error_message(code));
}

}  // namespace kube::detail
