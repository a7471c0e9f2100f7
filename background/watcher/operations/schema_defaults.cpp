#include "background/watcher/operations/schema_defaults.h"

#include <algorithm>
#include <string_view>

#include <boost/json.hpp>

#include "background/watcher/operations/json_equality.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

const json::object* member_object(const json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  return value != nullptr ? value->if_object() : nullptr;
}

// The schema of a mapping's member `key`: its property's, else that of every value of a map.
const json::object* child_schema(const json::object& schema, std::string_view key) {
  if (const auto* properties = member_object(schema, "properties")) {
    if (const auto* property = member_object(*properties, key)) return property;
  }
  return member_object(schema, "additionalProperties");
}

// Defaulting sets a default where the field is missing, then defaults inside what it set: a
// stored mapping is a default where each member is the default's own or defaulted by its schema.
// Past this depth nothing counts as defaulted, which only ever reports a field as kept.
constexpr std::size_t MAX_SCHEMA_DEPTH = 256;

bool defaulted(const json::object& schema, const json::value& stored, std::size_t depth) {
  const auto* given = schema.if_contains("default");
  if (given != nullptr && same_json(*given, stored)) return true;
  const auto* object = stored.if_object();
  if (object == nullptr || object->empty() || depth >= MAX_SCHEMA_DEPTH) return false;
  const auto* given_object = given != nullptr ? given->if_object() : nullptr;
  return std::ranges::all_of(*object, [&](const auto& field) {
    const auto* from_default = given_object != nullptr ? given_object->if_contains(field.key()) : nullptr;
    if (from_default != nullptr && same_json(*from_default, field.value())) return true;
    const auto* child = child_schema(schema, field.key());
    return child != nullptr && defaulted(*child, field.value(), depth + 1);
  });
}

}  // namespace

bool is_schema_default(const json::object& schema, const FieldPath& path, const json::value& stored) {
  const json::object* node = &schema;
  for (const auto& key : path) {
    node = child_schema(*node, key);
    if (node == nullptr) return false;
  }
  return defaulted(*node, stored, 0);
}

}  // namespace watcher::operations
