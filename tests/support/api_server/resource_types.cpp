#include "api_server/resource_types.h"

#include <algorithm>

#include <boost/json.hpp>

#include "api_server/field_schema.h"

namespace test_api {
namespace json = boost::json;
namespace {

struct Builtin {
  const char* group;
  const char* version;
  const char* kind;
  const char* plural;
  bool namespaced;
  std::vector<std::string> short_names;
  std::vector<std::string> fields = {};
  bool scalable = false;
  bool all_category = false;
};

const std::vector<std::string> pod_fields = {"spec.nodeName",     "spec.restartPolicy", "spec.schedulerName",
                                             "spec.serviceAccountName", "spec.hostNetwork", "status.phase",
                                             "status.podIP",      "status.nominatedNodeName"};
const std::vector<std::string> event_fields = {
    "involvedObject.kind", "involvedObject.namespace",       "involvedObject.name",
    "involvedObject.uid",  "involvedObject.apiVersion",      "involvedObject.resourceVersion",
    "involvedObject.fieldPath", "reason", "reportingComponent", "source", "type"};

std::vector<Builtin> builtins() {
  return {
      {"", "v1", "Pod", "pods", true, {"po"}, pod_fields, false, true},
      {"", "v1", "Binding", "bindings", true, {}},
      {"", "v1", "Service", "services", true, {"svc"}, {}, false, true},
      {"", "v1", "Endpoints", "endpoints", true, {"ep"}},
      {"", "v1", "Namespace", "namespaces", false, {"ns"}, {"status.phase"}},
      {"", "v1", "Node", "nodes", false, {"no"}, {"spec.unschedulable"}},
      {"", "v1", "ConfigMap", "configmaps", true, {"cm"}},
      {"", "v1", "Secret", "secrets", true, {}, {"type"}},
      {"", "v1", "ServiceAccount", "serviceaccounts", true, {"sa"}},
      {"", "v1", "PersistentVolume", "persistentvolumes", false, {"pv"}},
      {"", "v1", "PersistentVolumeClaim", "persistentvolumeclaims", true, {"pvc"}},
      {"", "v1", "Event", "events", true, {"ev"}, event_fields},
      {"", "v1", "ResourceQuota", "resourcequotas", true, {"quota"}},
      {"", "v1", "LimitRange", "limitranges", true, {"limits"}},
      {"", "v1", "ReplicationController", "replicationcontrollers", true, {"rc"}, {"status.replicas"}, true, true},
      {"apps", "v1", "Deployment", "deployments", true, {"deploy"}, {}, true, true},
      {"apps", "v1", "ReplicaSet", "replicasets", true, {"rs"}, {"status.replicas"}, true, true},
      {"apps", "v1", "StatefulSet", "statefulsets", true, {"sts"}, {}, true, true},
      {"apps", "v1", "DaemonSet", "daemonsets", true, {"ds"}, {}, false, true},
      {"apps", "v1", "ControllerRevision", "controllerrevisions", true, {}},
      {"batch", "v1", "Job", "jobs", true, {}, {"status.successful"}, false, true},
      {"batch", "v1", "CronJob", "cronjobs", true, {"cj"}, {}, false, true},
      {"autoscaling", "v2", "HorizontalPodAutoscaler", "horizontalpodautoscalers", true, {"hpa"}, {}, false, true},
      {"networking.k8s.io", "v1", "Ingress", "ingresses", true, {"ing"}},
      {"networking.k8s.io", "v1", "IngressClass", "ingressclasses", false, {}},
      {"networking.k8s.io", "v1", "NetworkPolicy", "networkpolicies", true, {"netpol"}},
      {"discovery.k8s.io", "v1", "EndpointSlice", "endpointslices", true, {}},
      {"storage.k8s.io", "v1", "StorageClass", "storageclasses", false, {"sc"}},
      {"storage.k8s.io", "v1", "CSIDriver", "csidrivers", false, {}},
      {"rbac.authorization.k8s.io", "v1", "Role", "roles", true, {}},
      {"rbac.authorization.k8s.io", "v1", "RoleBinding", "rolebindings", true, {}},
      {"rbac.authorization.k8s.io", "v1", "ClusterRole", "clusterroles", false, {}},
      {"rbac.authorization.k8s.io", "v1", "ClusterRoleBinding", "clusterrolebindings", false, {}},
      {"admissionregistration.k8s.io", "v1", "MutatingWebhookConfiguration", "mutatingwebhookconfigurations", false,
       {}},
      {"admissionregistration.k8s.io", "v1", "ValidatingWebhookConfiguration", "validatingwebhookconfigurations",
       false, {}},
      {"scheduling.k8s.io", "v1", "PriorityClass", "priorityclasses", false, {"pc"}},
      {"node.k8s.io", "v1", "RuntimeClass", "runtimeclasses", false, {}},
      {"policy", "v1", "PodDisruptionBudget", "poddisruptionbudgets", true, {"pdb"}},
      {"coordination.k8s.io", "v1", "Lease", "leases", true, {}},
      {"apiextensions.k8s.io", "v1", "CustomResourceDefinition", "customresourcedefinitions", false, {"crd", "crds"}},
  };
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

json::array strings(const std::vector<std::string>& values) {
  json::array out;
  for (const auto& v : values) out.emplace_back(v);
  return out;
}

const json::value* field(const json::object& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &it->value();
}

std::string string_field(const json::object& object, std::string_view key) {
  const json::value* v = field(object, key);
  return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Groups in the order discovery lists them: the core group, then the built-in groups, then
// the custom ones.
std::vector<std::string> group_order(const std::vector<TypePtr>& types) {
  std::vector<std::string> groups;
  for (const auto& t : types) {
    if (!t->group.empty() && std::ranges::find(groups, t->group) == groups.end()) groups.push_back(t->group);
  }
  return groups;
}

std::vector<std::string> versions_of(const std::vector<TypePtr>& types, std::string_view group) {
  std::vector<std::string> versions;
  for (const auto& t : types) {
    if (t->group == group && std::ranges::find(versions, t->version) == versions.end()) {
      versions.push_back(t->version);
    }
  }
  return versions;
}

json::object group_object(const std::vector<TypePtr>& types, const std::string& group) {
  json::array versions;
  auto names = versions_of(types, group);
  for (const auto& v : names) versions.push_back(json::object{{"groupVersion", group + "/" + v}, {"version", v}});
  json::object out{{"name", group}, {"versions", versions}};
  out["preferredVersion"] = json::object{{"groupVersion", group + "/" + names.front()}, {"version", names.front()}};
  return out;
}

}  // namespace

ResourceTypes::ResourceTypes() {
  for (auto& b : builtins()) {
    auto t = std::make_shared<ResourceType>();
    t->group = b.group;
    t->version = b.version;
    t->kind = b.kind;
    t->plural = b.plural;
    t->singular = lower(b.kind);
    t->namespaced = b.namespaced;
    t->short_names = std::move(b.short_names);
    t->fields = std::move(b.fields);
    t->scalable = b.scalable;
    t->has_log = t->plural == "pods" && t->group.empty();
    t->has_binding = t->has_log;
    // A Binding is a request to bind a pod (a scheduler's), never an object of its own.
    t->create_only = t->plural == "bindings" && t->group.empty();
    t->has_status = !t->create_only;
    if (b.all_category) t->categories = {"all"};
    types_.push_back(std::move(t));
  }
  for (const char* plural : {"pods", "nodes"}) {
    auto t = std::make_shared<ResourceType>();
    t->group = "metrics.k8s.io";
    t->version = "v1beta1";
    t->plural = plural;
    t->kind = plural == std::string_view("pods") ? "PodMetrics" : "NodeMetrics";
    t->singular = "";
    t->namespaced = t->plural == "pods";
    t->read_only = true;
    t->has_status = false;
    types_.push_back(std::move(t));
  }
}

TypePtr ResourceTypes::find(std::string_view group, std::string_view version, std::string_view plural) const {
  for (const auto& t : types_) {
    if (t->group == group && t->version == version && t->plural == plural) return t;
  }
  return nullptr;
}

TypePtr ResourceTypes::find_kind(std::string_view api_version, std::string_view kind) const {
  for (const auto& t : types_) {
    if (t->kind == kind && t->api_version() == api_version) return t;
  }
  return nullptr;
}

std::optional<std::string> ResourceTypes::add_definition(const json::object& crd) {
  const json::value* spec_value = field(crd, "spec");
  const json::value* meta_value = field(crd, "metadata");
  if (spec_value == nullptr || !spec_value->is_object() || meta_value == nullptr || !meta_value->is_object()) {
    return "spec and metadata are required";
  }
  const auto& spec = spec_value->get_object();
  const std::string crd_name = string_field(meta_value->get_object(), "name");
  const std::string group = string_field(spec, "group");
  const json::value* names_value = field(spec, "names");
  if (group.empty() || names_value == nullptr || !names_value->is_object()) return "spec.group and spec.names are required";
  const auto& names = names_value->get_object();
  const std::string plural = string_field(names, "plural");
  const std::string kind = string_field(names, "kind");
  if (plural.empty() || kind.empty() || crd_name != plural + "." + group) {
    return "metadata.name must be spec.names.plural+\".\"+spec.group";
  }
  const json::value* versions = field(spec, "versions");
  if (versions == nullptr || !versions->is_array() || versions->get_array().empty()) return "spec.versions is required";

  std::vector<TypePtr> added;
  for (const auto& v : versions->get_array()) {
    if (!v.is_object()) return "spec.versions must hold objects";
    const auto& version = v.get_object();
    const json::value* served = field(version, "served");
    if (served != nullptr && served->is_bool() && !served->get_bool()) continue;
    auto t = std::make_shared<ResourceType>();
    t->group = group;
    t->version = string_field(version, "name");
    if (t->version.empty()) return "spec.versions[].name is required";
    t->kind = kind;
    t->plural = plural;
    t->singular = string_field(names, "singular").empty() ? lower(kind) : string_field(names, "singular");
    t->namespaced = string_field(spec, "scope") != "Cluster";
    t->crd = crd_name;
    for (const char* key : {"shortNames", "categories"}) {
      const json::value* list = field(names, key);
      if (list == nullptr || !list->is_array()) continue;
      for (const auto& s : list->get_array()) {
        if (!s.is_string()) continue;
        (key == std::string_view("shortNames") ? t->short_names : t->categories).emplace_back(s.get_string());
      }
    }
    // spec.preserveUnknownFields (v1beta1 definitions) keeps everything, as apiextensions-apiserver does.
    const json::value* preserve = field(spec, "preserveUnknownFields");
    const json::value* schema = field(version, "schema");
    const json::value* open_api = schema != nullptr && schema->is_object() ? field(schema->get_object(), "openAPIV3Schema")
                                                                          : nullptr;
    if (open_api != nullptr && open_api->is_object() && !(preserve != nullptr && preserve->is_bool() && preserve->get_bool())) {
      t->custom_fields = custom_resource_fields(open_api->get_object());
    }
    const json::value* subresources = field(version, "subresources");
    t->has_status = false;
    if (subresources != nullptr && subresources->is_object()) {
      const auto& subs = subresources->get_object();
      t->has_status = subs.contains("status");
      const json::value* scale = field(subs, "scale");
      if (scale != nullptr && scale->is_object()) {
        t->scalable = true;
        const std::string path = string_field(scale->get_object(), "specReplicasPath");
        if (!path.empty()) t->scale_replicas_path = path;
      }
    }
    added.push_back(std::move(t));
  }
  std::erase_if(types_, [&](const TypePtr& t) { return t->crd == crd_name; });
  for (auto& t : added) types_.push_back(std::move(t));
  return std::nullopt;
}

std::vector<std::string> ResourceTypes::remove_definition(std::string_view crd_name) {
  std::vector<std::string> keys;
  for (const auto& t : types_) {
    if (t->crd == crd_name && std::ranges::find(keys, t->storage_key()) == keys.end()) keys.push_back(t->storage_key());
  }
  std::erase_if(types_, [&](const TypePtr& t) { return t->crd == crd_name; });
  return keys;
}

std::string ResourceTypes::api_versions_json(std::string_view server_address) const {
  json::object out{{"kind", "APIVersions"}, {"versions", json::array{"v1"}}};
  out["serverAddressByClientCIDRs"] =
      json::array{json::object{{"clientCIDR", "0.0.0.0/0"}, {"serverAddress", server_address}}};
  return json::serialize(out);
}

std::string ResourceTypes::group_list_json() const {
  json::array groups;
  for (const auto& g : group_order(types_)) groups.push_back(group_object(types_, g));
  return json::serialize(json::object{{"kind", "APIGroupList"}, {"apiVersion", "v1"}, {"groups", groups}});
}

std::optional<std::string> ResourceTypes::group_json(std::string_view group) const {
  if (group.empty() || versions_of(types_, group).empty()) return std::nullopt;
  json::object out = group_object(types_, std::string(group));
  out["kind"] = "APIGroup";
  out["apiVersion"] = "v1";
  return json::serialize(out);
}

std::optional<std::string> ResourceTypes::resource_list_json(std::string_view group, std::string_view version) const {
  json::array resources;
  const json::array all_verbs{"create", "delete", "deletecollection", "get", "list", "patch", "update", "watch"};
  for (const auto& t : types_) {
    if (t->group != group || t->version != version) continue;
    const json::array verbs = t->read_only ? json::array{"get", "list"} : t->create_only ? json::array{"create"} : all_verbs;
    json::object r{{"name", t->plural}, {"singularName", t->singular}, {"namespaced", t->namespaced},
                   {"kind", t->kind},   {"verbs", verbs}};
    if (!t->short_names.empty()) r["shortNames"] = strings(t->short_names);
    if (!t->categories.empty()) r["categories"] = strings(t->categories);
    resources.push_back(std::move(r));
    auto sub = [&](const char* name, json::array verbs, const char* kind, const char* sub_group = nullptr,
                   const char* sub_version = nullptr) {
      json::object s{{"name", t->plural + "/" + name}, {"singularName", ""}, {"namespaced", t->namespaced},
                     {"kind", kind},                   {"verbs", std::move(verbs)}};
      if (sub_group != nullptr) {
        s["group"] = sub_group;
        s["version"] = sub_version;
      }
      resources.push_back(std::move(s));
    };
    if (t->has_status && !t->read_only) sub("status", {"get", "patch", "update"}, t->kind.c_str());
    if (t->scalable) sub("scale", {"get", "patch", "update"}, "Scale", "autoscaling", "v1");
    if (t->has_binding) sub("binding", {"create"}, "Binding");
    if (t->has_log) sub("log", {"get"}, "Pod");
  }
  if (resources.empty()) return std::nullopt;
  const std::string group_version = group.empty() ? std::string(version) : std::string(group) + "/" + std::string(version);
  return json::serialize(json::object{
      {"kind", "APIResourceList"}, {"apiVersion", "v1"}, {"groupVersion", group_version}, {"resources", resources}});
}

std::string ResourceTypes::openapi_v2_json() const {
  json::object paths;
  for (const auto& t : types_) {
    if (t->read_only || t->create_only) continue;
    const std::string prefix = t->group.empty() ? "/api/" + t->version : "/apis/" + t->group + "/" + t->version;
    json::object patch{{"operationId", "patch" + t->kind},
                       {"x-kubernetes-action", "patch"},
                       {"x-kubernetes-group-version-kind",
                        json::object{{"group", t->group}, {"version", t->version}, {"kind", t->kind}}},
                       {"responses", json::object{{"200", json::object{{"description", "OK"}}}}}};
    paths[prefix + (t->namespaced ? "/namespaces/{namespace}/" : "/") + t->plural + "/{name}"] =
        json::object{{"patch", std::move(patch)}};
  }
  return json::serialize(json::object{{"swagger", "2.0"},
                                      {"info", json::object{{"title", "Kubernetes"}, {"version", "v1.33.0"}}},
                                      {"paths", std::move(paths)},
                                      {"definitions", json::object()}});
}

std::string ResourceTypes::openapi_v2_protobuf() {
  // Length-delimited fields of the openapi_v2.Document message: swagger (1), info (2: title 1,
  // version 2) and paths (8), here empty. Without definitions, clients that validate on their
  // side skip the kinds.
  const auto field = [](int number, std::string_view bytes) {
    return std::string{static_cast<char>(number << 3 | 2), static_cast<char>(bytes.size())} + std::string(bytes);
  };
  return field(1, "2.0") + field(2, field(1, "Kubernetes") + field(2, "v1.33.0")) + field(8, "");
}

std::string ResourceTypes::openapi_v3_index() const {
  json::object paths;
  for (const auto& t : types_) {
    const std::string key = t->group.empty() ? "api/" + t->version : "apis/" + t->group + "/" + t->version;
    paths[key] = json::object{{"serverRelativeURL", "/openapi/v3/" + key + "?hash=0"}};
  }
  return json::serialize(json::object{{"paths", std::move(paths)}});
}

std::optional<std::string> ResourceTypes::openapi_v3_document(std::string_view group, std::string_view version) const {
  json::object paths;
  const std::string prefix = group.empty() ? "/api/" + std::string(version)
                                           : "/apis/" + std::string(group) + "/" + std::string(version);
  bool found = false;
  for (const auto& t : types_) {
    if (t->group != group || t->version != version) continue;
    found = true;
    if (t->read_only || t->create_only) continue;
    json::array parameters;
    for (const char* name : {"dryRun", "fieldManager", "fieldValidation", "force", "pretty"}) {
      parameters.push_back(json::object{{"name", name}, {"in", "query"}, {"schema", json::object{{"type", "string"}}}});
    }
    json::object patch{{"operationId", "patch" + t->kind},
                       {"parameters", parameters},
                       {"x-kubernetes-action", "patch"},
                       {"x-kubernetes-group-version-kind",
                        json::object{{"group", t->group}, {"version", t->version}, {"kind", t->kind}}},
                       {"responses", json::object{{"200", json::object{{"description", "OK"}}}}}};
    const std::string path = prefix + (t->namespaced ? "/namespaces/{namespace}/" : "/") + t->plural + "/{name}";
    paths[path] = json::object{{"parameters", std::move(parameters)}, {"patch", std::move(patch)}};
  }
  if (!found) return std::nullopt;
  return json::serialize(json::object{{"openapi", "3.0.0"},
                                      {"info", json::object{{"title", "Kubernetes"}, {"version", "v1.33.0"}}},
                                      {"paths", std::move(paths)},
                                      {"components", json::object{{"schemas", json::object()}}}});
}

}  // namespace test_api
