#pragma once

// JSON text read as kube-apiserver reads it: nested up to 10,000 levels, the outermost value
// counted (apimachinery pkg/util/json maxDepth, Go's encoding/json scanner that sigs.k8s.io/json
// runs: "exceeded max depth"). Boost.JSON's own default stops at 32.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace test_api {

inline constexpr std::size_t max_json_depth = 10'000;

// A client's text. The error is the parser's, or encoding/json's for a text nested too deeply:
// "invalid character '{' exceeded max depth".
std::expected<boost::json::value, std::string> parse_json(std::string_view text);

// A stored object's text, which this server wrote: its metadata.managedFields record a field
// up to five levels below the field itself. Throws on a text that does not parse.
boost::json::value parse_stored(std::string_view text);

}  // namespace test_api
