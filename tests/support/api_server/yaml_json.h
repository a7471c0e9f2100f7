#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace test_api {

// One YAML document (JSON included) as a JSON value, plain scalars resolved by the YAML 1.2
// core schema. Aliases are refused: a small request must not expand into a huge object.
std::expected<boost::json::value, std::string> yaml_to_json(std::string_view text);

}  // namespace test_api
