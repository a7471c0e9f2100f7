#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

namespace test_api {

struct FieldSchema;

// One resource of the API as discovery names it.
struct ResourceType {
  std::string group;
  std::string version;
  std::string kind;
  std::string plural;
  std::string singular;
  bool namespaced = true;
  std::vector<std::string> short_names;
  std::vector<std::string> categories;
  std::vector<std::string> fields;  // selectable fields besides metadata.name and metadata.namespace
  bool read_only = false;           // get and list only (the metrics API)
  bool create_only = false;         // create alone, nothing stored (Binding)
  bool has_status = true;
  bool scalable = false;
  bool has_log = false;
  bool has_binding = false;
  std::string crd;                  // name of the definition that serves it; empty for built-ins
  std::string scale_replicas_path = ".spec.replicas";
  // A custom resource's fields, from its version's structural schema; null when unchecked.
  std::shared_ptr<const FieldSchema> custom_fields;

  std::string api_version() const { return group.empty() ? version : group + "/" + version; }
  // Objects of every version of a group and resource share one collection.
  std::string storage_key() const { return group + "/" + plural; }
};

using TypePtr = std::shared_ptr<const ResourceType>;

// The built-in resources plus those of the custom resource definitions held. Not
// thread-safe: the store guards it.
class ResourceTypes {
 public:
  ResourceTypes();

  TypePtr find(std::string_view group, std::string_view version, std::string_view plural) const;
  TypePtr find_kind(std::string_view api_version, std::string_view kind) const;

  // From a CustomResourceDefinition object; replaces what the same definition served before.
  // Returns the error text for a definition that cannot be served.
  std::optional<std::string> add_definition(const boost::json::object& crd);
  // Returns the storage keys of the definition's resources that are gone.
  std::vector<std::string> remove_definition(std::string_view crd_name);

  std::string api_versions_json(std::string_view server_address) const;  // GET /api
  std::string group_list_json() const;                                    // GET /apis
  std::optional<std::string> group_json(std::string_view group) const;    // GET /apis/<group>
  std::optional<std::string> resource_list_json(std::string_view group, std::string_view version) const;
  // OpenAPI v3 as far as clients probe it: the index of group versions, and per group version
  // the object paths with their PATCH operation and query parameters (kubectl looks there for
  // server-side field validation).
  std::string openapi_v3_index() const;
  // OpenAPI v2 with the object paths of every resource held, as JSON; and the same document in
  // protobuf, without its paths, for clients that ask for that form alone (older kubectl, 1.20).
  std::string openapi_v2_json() const;
  static std::string openapi_v2_protobuf();
  std::optional<std::string> openapi_v3_document(std::string_view group, std::string_view version) const;

 private:
  std::vector<TypePtr> types_;
};

}  // namespace test_api
