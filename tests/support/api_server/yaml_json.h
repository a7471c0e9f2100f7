#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

namespace test_api {

// A key that a mapping of a YAML document repeats; `line` counts from 1.
struct DuplicateKey {
  int line = 0;
  std::string key;
};

// One YAML document (JSON included) as a JSON value, plain scalars resolved by the YAML 1.2
// core schema. Aliases are refused: a small request must not expand into a huge object. A
// repeated key keeps its last value, as the API server's YAML decoder keeps it, and is listed.
struct YamlDocument {
  boost::json::value value;
  std::vector<DuplicateKey> duplicate_keys;
};
std::expected<YamlDocument, std::string> read_yaml(std::string_view text);

// read_yaml's value alone.
std::expected<boost::json::value, std::string> yaml_to_json(std::string_view text);

}  // namespace test_api
