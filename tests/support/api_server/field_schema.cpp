/*
 * Turns a custom resource's openAPIV3Schema into a FieldSchema by converting each schema object
 * recursively into a FieldNode kept in the schema's deque. It also picks the node tree that a
 * resource type's writes are checked against: builtin_fields for built-in kinds, the tree stored
 * on the ResourceType for custom ones. Each parent holds plain pointers to its children, which the
 * deque keeps valid as it grows.
 */
#include "api_server/field_schema.h"

#include <boost/json.hpp>

#include "api_server/resource_types.h"

namespace test_api {
namespace json = boost::json;
namespace {

// A definition is outside input: deeper schemas are left open rather than walked.
constexpr int max_schema_depth = 64;

bool flag_set(const json::object& schema, std::string_view key) {
  const json::value* v = schema.if_contains(key);
  return v != nullptr && v->is_bool() && v->get_bool();
}

// apiextensions-apiserver's pruning (schema/pruning/algorithm.go): an object keeps the
// properties its schema names (all of them under additionalProperties, the unknown ones too
// under x-kubernetes-preserve-unknown-fields), list items follow `items`, an embedded resource
// keeps apiVersion, kind and its ObjectMeta.
const FieldNode* convert(FieldSchema& schema, const json::value& value, int depth) {
  // The node is built locally and appended only after its children have been converted, so each
  // child sits earlier in the deque than its parent.
  FieldNode node;
  // A schema that is not an object, or one nested past the depth limit, becomes Open, so whatever
  // is found there is kept.
  if (!value.is_object() || depth > max_schema_depth) {
    node.shape = FieldNode::Shape::Open;
    return &schema.nodes.emplace_back(std::move(node));
  }
  const json::object& s = value.get_object();
  const json::value* type = s.if_contains("type");
  if (type != nullptr && type->is_string() && type->get_string() == "object") node.shape = FieldNode::Shape::Object;
  if (const json::value* properties = s.if_contains("properties"); properties != nullptr && properties->is_object()) {
    node.shape = FieldNode::Shape::Object;
    for (const auto& [key, property] : properties->get_object()) {
      node.fields.emplace(std::string(key), convert(schema, property, depth + 1));
    }
  } else if (const json::value* additional = s.if_contains("additionalProperties"); additional != nullptr) {
    if (additional->is_object()) {
      node.shape = FieldNode::Shape::Map;
      node.element = convert(schema, *additional, depth + 1);
    } else if (additional->is_bool() && additional->get_bool()) {
      node.shape = FieldNode::Shape::Open;
    }
  }
  // items is checked after properties, so a schema with both becomes a List, and the walk then
  // uses only element and ignores fields.
  if (const json::value* items = s.if_contains("items"); items != nullptr && items->is_object()) {
    node.shape = FieldNode::Shape::List;
    node.element = convert(schema, *items, depth + 1);
  }
  if (flag_set(s, "x-kubernetes-embedded-resource")) {
    node.shape = FieldNode::Shape::Object;
    // apiVersion and kind share one default node, a Scalar of kind Any, so any value is accepted
    // there.
    const FieldNode* scalar = &schema.nodes.emplace_back();
    node.fields.emplace("apiVersion", scalar);
    node.fields.emplace("kind", scalar);
    node.fields.emplace("metadata", &object_meta_fields());
  }
  if (const json::value* given = s.if_contains("default")) node.default_json = json::serialize(*given);
  if (const json::value* format = s.if_contains("format"); format != nullptr && format->is_string()) {
    node.format = format->get_string();
  }
  if (flag_set(s, "x-kubernetes-preserve-unknown-fields")) {
    // Only a plain scalar is promoted to Object; a List or Map keeps its shape, and the walk reads
    // keep_unknown only on objects.
    if (node.shape == FieldNode::Shape::Scalar) node.shape = FieldNode::Shape::Object;
    node.keep_unknown = true;
  }
  return &schema.nodes.emplace_back(std::move(node));
}

}  // namespace

std::shared_ptr<const FieldSchema> custom_resource_fields(const json::object& open_api_v3_schema) {
  auto schema = std::make_shared<FieldSchema>();
  // The converted root is copied so its fields can be overridden; the copy appended last becomes
  // schema->root.
  FieldNode root = *convert(*schema, open_api_v3_schema, 0);
  // The resource's root is an embedded resource whatever its schema says.
  root.shape = FieldNode::Shape::Object;
  const FieldNode* scalar = &schema->nodes.emplace_back();
  root.fields.insert_or_assign("apiVersion", scalar);
  root.fields.insert_or_assign("kind", scalar);
  root.fields.insert_or_assign("metadata", &object_meta_fields());
  schema->root = &schema->nodes.emplace_back(std::move(root));
  return schema;
}

const FieldNode* fields_of(const ResourceType& type) {
  // An empty crd marks a built-in kind; a custom type with no parsed fields yields nullptr, so its
  // objects are not walked.
  if (type.crd.empty()) return builtin_fields(type.api_version(), type.kind);
  return type.custom_fields ? type.custom_fields->root : nullptr;
}

}  // namespace test_api
