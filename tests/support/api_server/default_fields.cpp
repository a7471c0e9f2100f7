/*
 * Null-tolerant lookups and defaulting setters over Boost.JSON objects. Each accessor returns a
 * pointer only when the member exists with the expected JSON type, so callers can walk an object
 * of unknown shape without a throw. The setters write a member only when it is absent or null, or,
 * for default_unset, when it also holds a zero scalar.
 */
#include "api_server/default_fields.h"

namespace test_api {
namespace json = boost::json;

json::object* object_at(json::object& parent, std::string_view key) {
  json::value* v = parent.if_contains(key);
  return v != nullptr && v->is_object() ? &v->get_object() : nullptr;
}

const json::object* object_at(const json::object& parent, std::string_view key) {
  const json::value* v = parent.if_contains(key);
  return v != nullptr && v->is_object() ? &v->get_object() : nullptr;
}

json::array* array_at(json::object& parent, std::string_view key) {
  json::value* v = parent.if_contains(key);
  return v != nullptr && v->is_array() ? &v->get_array() : nullptr;
}

bool has_items(json::object& parent, std::string_view key) {
  const json::array* items = array_at(parent, key);
  return items != nullptr && !items->empty();
}

json::object* object_made(json::object& parent, std::string_view key) {
  // operator[] inserts a null member for a missing key, and the next line turns that into an empty
  // object; a member of another type stays as it is and yields null.
  json::value& v = parent[key];
  if (v.is_null()) v = json::object();
  return v.is_object() ? &v.get_object() : nullptr;
}

bool absent(const json::object& object, std::string_view key) {
  const json::value* v = object.if_contains(key);
  return v == nullptr || v->is_null();
}

void default_to(json::object& object, std::string_view key, json::value value) {
  if (absent(object, key)) object[key] = std::move(value);
}

bool unset(const json::object& object, std::string_view key) {
  if (absent(object, key)) return true;
  const json::value* v = object.if_contains(key);
  if (v->is_string()) return v->get_string().empty();
  if (v->is_int64()) return v->get_int64() == 0;
  if (v->is_uint64()) return v->get_uint64() == 0;
  if (v->is_double()) return v->get_double() == 0;
  // Booleans, arrays and objects count as set, even when false or empty.
  return false;
}

void default_unset(json::object& object, std::string_view key, json::value value) {
  if (unset(object, key)) object[key] = std::move(value);
}

}  // namespace test_api
