#include "api_server/custom_resource_validation.h"

#include <string>
#include <vector>

#include <boost/json.hpp>

#include "api_server/field_schema.h"
#include "api_server/object_validation.h"
#include "api_server/strict_decoding.h"

namespace test_api {
namespace json = boost::json;
namespace {

bool base64_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// govalidator.IsBase64, the check of kube-openapi's "byte" format (strfmt/default.go): standard
// base64 in whole groups of four, padded, never empty.
bool is_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  if (text.ends_with("==")) {
    padding = 2;
  } else if (text.ends_with('=')) {
    padding = 1;
  }
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!base64_character(text[i])) return false;
  }
  return true;
}

// errors.InvalidType of kube-openapi's formatValidator, as kubeOpenAPIResultToFieldErrors turns it
// into a field.TypeInvalid: the value quoted after "Invalid value" and again after the reason
// (typeFailWithData, "%s in %s must be of type %s: %q").
FieldError format_error(const std::string& path, std::string_view format, std::string_view value) {
  const std::string quoted = go_quoted(value);
  return {path, "Invalid value: " + quoted + ": " + path + " in body must be of type " + std::string(format) + ": " + quoted,
          "FieldValueTypeInvalid"};
}

const json::object* object_of(const json::value* value) { return value != nullptr ? value->if_object() : nullptr; }

const json::value* member(const json::object* object, std::string_view key) {
  return object != nullptr ? object->if_contains(key) : nullptr;
}

const json::value* item(const json::value* value, std::size_t index) {
  const auto* array = value != nullptr ? value->if_array() : nullptr;
  return array != nullptr && index < array->size() ? &(*array)[index] : nullptr;
}

std::string child_path(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void check(const json::value& value, const json::value* old, const FieldNode& node, const std::string& path,
           std::vector<FieldError>& errors);

// The members of an object that its schema names; `old` the stored object at the same place.
void check_fields(const json::object& object, const json::object* old, const FieldNode& node, const std::string& path,
                  std::vector<FieldError>& errors) {
  for (const auto& [key, field] : node.fields) {
    if (const json::value* child = object.if_contains(key)) {
      check(*child, member(old, key), *field, child_path(path, key), errors);
    }
  }
}

// Walks `value` along its schema (bounded: a definition's schema is converted at most 64 levels
// deep), `old` the stored value at the same place. Paths read as kube-openapi writes them.
void check(const json::value& value, const json::value* old, const FieldNode& node, const std::string& path,
           std::vector<FieldError>& errors) {
  switch (node.shape) {
    case FieldNode::Shape::Scalar:
      if (node.format == "byte" && value.is_string() && !is_base64(value.get_string()) &&
          !(old != nullptr && *old == value)) {
        errors.push_back(format_error(path, node.format, value.get_string()));
      }
      return;
    case FieldNode::Shape::Object:
      if (const auto* object = value.if_object()) check_fields(*object, object_of(old), node, path, errors);
      return;
    case FieldNode::Shape::Map:
      if (const auto* object = value.if_object(); object != nullptr && node.element != nullptr) {
        for (const auto& [key, child] : *object) {
          check(child, member(object_of(old), key), *node.element, child_path(path, key), errors);
        }
      }
      return;
    case FieldNode::Shape::List:
      if (const auto* array = value.if_array(); array != nullptr && node.element != nullptr) {
        for (std::size_t i = 0; i < array->size(); ++i) {
          check((*array)[i], item(old, i), *node.element, path + "[" + std::to_string(i) + "]", errors);
        }
      }
      return;
    case FieldNode::Shape::Open:
      return;
  }
}

}  // namespace

std::optional<ApiError> validate_custom_resource(const json::object& object, const json::object* current,
                                                 const ResourceType& type, std::string_view name) {
  if (type.crd.empty() || !type.custom_fields) return std::nullopt;
  std::vector<FieldError> errors;
  check_fields(object, current, *type.custom_fields->root, "", errors);
  if (errors.empty()) return std::nullopt;
  return invalid_object(errors, type, name);
}

}  // namespace test_api
