#pragma once

// What kube-apiserver's decoders know of an object's fields: the API types of the built-in
// kinds, and the structural schema of a custom resource. Fields outside them are dropped (and
// reported under field validation) when an object is written.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace test_api {

struct ResourceType;

// The Go type of a scalar field, which decides what kube-apiserver's decoder accepts there. Any is
// a scalar whose type is not known (custom resources), which is never refused.
enum class ScalarKind { Any, String, Int32, Int64, Bool, IntOrString, Quantity, Bytes, Time, MicroTime };

// One position in an object. The walk follows the JSON value found there: an object's members
// are checked against `fields` (or `element` for a map), a list's items against `element`;
// a value of another JSON type than expected is left as it is, except that a scalar of a known
// kind is decoded as that kind.
struct FieldNode {
  enum class Shape { Scalar, Object, List, Map, Open };
  Shape shape = Shape::Scalar;
  ScalarKind scalar = ScalarKind::Any;                          // Scalar
  std::string type_name;                                        // Object: the Go struct's name, for errors
  std::map<std::string, const FieldNode*, std::less<>> fields;  // Object
  const FieldNode* element = nullptr;                           // List items, Map values
  bool keep_unknown = false;  // Object: members it does not name stay (x-kubernetes-preserve-unknown-fields)
  std::string default_json;   // a custom resource's schema default here, as JSON; empty without one
  std::string format;         // a custom resource's schema format here ("byte" …); empty without one
};

// Nodes that point at one another (a deque: they never move once added) and where a walk starts.
struct FieldSchema {
  std::deque<FieldNode> nodes;
  const FieldNode* root = nullptr;
};

// The fields of a built-in kind ("apps/v1", "Deployment"); nullptr for a kind not described,
// whose objects are stored as they come.
const FieldNode* builtin_fields(std::string_view api_version, std::string_view kind);
// metav1.ObjectMeta, which custom resources share.
const FieldNode& object_meta_fields();

// The fields of the custom resources of one version of a definition, from its
// `schema.openAPIV3Schema`: what apiextensions-apiserver's pruning keeps.
std::shared_ptr<const FieldSchema> custom_resource_fields(const boost::json::object& open_api_v3_schema);

// The fields a write of this resource is checked against, or nullptr.
const FieldNode* fields_of(const ResourceType& type);

}  // namespace test_api
