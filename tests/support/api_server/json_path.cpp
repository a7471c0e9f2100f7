/*
 * Follows a chain of member keys through nested objects and yields null as soon as a key is
 * missing or the path leaves objects.
 */
#include "api_server/json_path.h"

namespace test_api {
namespace json = boost::json;

const json::value* at(const json::object& object, std::initializer_list<std::string_view> path) {
  const json::object* node = &object;
  const json::value* found = nullptr;
  for (auto key : path) {
    // node becomes null when a value on the way is not an object, so any further key fails. An
    // empty path yields null.
    if (node == nullptr) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    found = &it->value();
    node = found->is_object() ? &found->get_object() : nullptr;
  }
  return found;
}

const json::value* at(const json::value& value, std::initializer_list<std::string_view> path) {
  return value.is_object() ? at(value.get_object(), path) : nullptr;
}

}  // namespace test_api
