#include "background/watcher/operations/schema_defaults.h"

#include <algorithm>
#include <string_view>

#include <boost/json.hpp>

#include "background/watcher/operations/field_path.h"
#include "background/watcher/operations/json_equality.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

// The schema of the mapping's property `key`; null where it names no such property.
const json::object* property_schema(const json::object& schema, std::string_view key) {
  const auto* properties = object_at(schema, "properties");
  return properties != nullptr ? object_at(*properties, key) : nullptr;
}

// The schema of the mapping's member `key`: its property's, else that of every value of a map.
const json::object* member_schema(const json::object& schema, std::string_view key) {
  if (const auto* property = property_schema(schema, key)) return property;
  return object_at(schema, "additionalProperties");
}

// Past this depth nothing counts as defaulted, which only ever reports a field as kept.
constexpr std::size_t MAX_SCHEMA_DEPTH = 256;

// Whether defaulting turns `start` into `stored`. Default (pkg/apiserver/schema/defaulting)
// sets each missing property that has a default, then defaults inside every member: `stored`
// holds the members of `start`, grown so, and properties defaulted beside them. A map's entry
// is never missing, so only properties are added.
bool grown_from(const json::object& schema, const json::value& start, const json::value& stored, std::size_t depth) {
  if (same_json(start, stored)) return true;
  const auto* object = stored.if_object();
  const auto* base = start.if_object();
  if (object == nullptr || base == nullptr || depth >= MAX_SCHEMA_DEPTH) return false;
  const bool keeps_base =
      std::ranges::all_of(*base, [&](const auto& member) { return object->contains(member.key()); });
  return keeps_base && std::ranges::all_of(*object, [&](const auto& field) {
           if (const auto* from = base->if_contains(field.key())) {
             const auto* child = member_schema(schema, field.key());
             return same_json(*from, field.value()) ||
                    (child != nullptr && grown_from(*child, *from, field.value(), depth + 1));
           }
           const auto* child = property_schema(schema, field.key());
           const auto* given = child != nullptr ? child->if_contains("default") : nullptr;
           return given != nullptr && grown_from(*child, *given, field.value(), depth + 1);
         });
}

}  // namespace

bool is_schema_default(const json::object& schema, const FieldPath& path, const json::value& stored) {
  if (path.empty()) return false;
  const json::object* node = &schema;
  for (std::size_t i = 0; i + 1 < path.size() && node != nullptr; ++i) node = member_schema(*node, path[i]);
  const json::object* field = node != nullptr ? property_schema(*node, path.back()) : nullptr;
  const auto* given = field != nullptr ? field->if_contains("default") : nullptr;
  return given != nullptr && grown_from(*field, *given, stored, 0);
}

}  // namespace watcher::operations
