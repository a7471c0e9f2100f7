#include "api_server/schema_defaults.h"

#include <boost/json.hpp>

namespace test_api {
namespace json = boost::json;
namespace {

// The object is outside input: deeper values are left as they are.
constexpr int max_depth = 128;

void set_in(json::value& value, const FieldNode& node, int depth);

void set_in_object(json::object& object, const FieldNode& node, int depth) {
  for (const auto& [key, field] : node.fields) {
    json::value* member = object.if_contains(key);
    if ((member == nullptr || member->is_null()) && !field->default_json.empty()) {
      boost::system::error_code ec;
      json::value given = json::parse(field->default_json, ec);
      if (ec) continue;
      member = &(object[key] = std::move(given));
    }
    if (member != nullptr) set_in(*member, *field, depth + 1);
  }
}

void set_in(json::value& value, const FieldNode& node, int depth) {
  if (depth > max_depth) return;
  if (node.shape == FieldNode::Shape::Object && value.is_object()) {
    set_in_object(value.get_object(), node, depth);
  } else if (node.shape == FieldNode::Shape::Map && node.element != nullptr && value.is_object()) {
    for (auto& member : value.get_object()) set_in(member.value(), *node.element, depth + 1);
  } else if (node.shape == FieldNode::Shape::List && node.element != nullptr && value.is_array()) {
    for (auto& item : value.get_array()) set_in(item, *node.element, depth + 1);
  }
}

}  // namespace

void set_schema_defaults(json::object& object, const FieldNode& root) { set_in_object(object, root, 0); }

}  // namespace test_api
