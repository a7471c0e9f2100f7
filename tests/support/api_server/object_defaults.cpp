/*
 * Applies server-side defaults to an object before it is stored, choosing the routine by resource
 * type. set_defaults skips read-only types and gives custom resources the defaults of their
 * schema. It looks up built-in kinds by group and kind in a table whose routines come from this
 * file and the per-area defaulting files. Only the Service routine receives the stored object; the
 * others are wrapped so they ignore it. Kinds not in the table are stored without defaults.
 */
#include "api_server/object_defaults.h"

#include <array>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/field_schema.h"
#include "api_server/ids.h"
#include "api_server/json_path.h"
#include "api_server/network_defaults.h"
#include "api_server/pod_defaults.h"
#include "api_server/schema_defaults.h"
#include "api_server/service_defaults.h"
#include "api_server/volume_defaults.h"
#include "api_server/workload_defaults.h"

namespace test_api {
namespace json = boost::json;
namespace {

// As the v1 Secret's conversion does: each stringData value is written into data, over a key of
// the same name, and stringData itself is never stored. Then SetDefaults_Secret.
void set_secret_defaults(json::object& secret, const json::object*) {
  // stringData values that are not strings are skipped. A data entry with the same key is
  // overwritten with the base64_encode result.
  if (json::object* strings = object_at(secret, "stringData")) {
    if (json::object* data = object_made(secret, "data")) {
      for (const auto& [key, value] : *strings) {
        if (value.is_string()) (*data)[key] = base64_encode(value.get_string());
      }
    }
  }
  // Erased whatever its type, so stringData never reaches storage.
  secret.erase("stringData");
  default_unset(secret, "type", "Opaque");
}

// SetDefaults_Namespace: the label of the namespace's name, over any other value; and
// SetDefaults_NamespaceStatus.
void set_namespace_defaults(json::object& ns) {
  const std::string name = text_at(ns, {"metadata", "name"});
  json::object* meta = object_made(ns, "metadata");
  // An object with no name gets no label; any existing value of the label is overwritten with the
  // name.
  if (!name.empty() && meta != nullptr) {
    if (json::object* labels = object_made(*meta, "labels")) (*labels)["kubernetes.io/metadata.name"] = name;
  }
  if (json::object* status = object_made(ns, "status")) default_unset(*status, "phase", "Active");
}

// SetDefaults_NodeStatus: what is allocatable is the capacity when the kubelet says nothing else.
void set_node_defaults(json::object& node) {
  json::object* status = object_at(node, "status");
  // Without a capacity there is nothing to default from; allocatable is defaulted from the whole
  // capacity value.
  if (status == nullptr || absent(*status, "capacity")) return;
  default_to(*status, "allocatable", status->at("capacity"));
}

// SetDefaults_Endpoints.
void set_endpoints_defaults(json::object& endpoints) {
  for_each_object(endpoints, "subsets", [](json::object& subset) {
    for_each_object(subset, "ports", [](json::object& port) { default_unset(port, "protocol", "TCP"); });
  });
}

// SetDefaults_LimitRangeItem: a container's default limit is its maximum, its default request
// the default limit, else its minimum.
void set_limit_range_defaults(json::object& limit_range) {
  json::object* spec = object_at(limit_range, "spec");
  if (spec == nullptr) return;
  for_each_object(*spec, "limits", [](json::object& item) {
    // Only Container items are defaulted; Pod items and other types are left as sent.
    if (text_at(item, {"type"}) != "Container") return;
    // The lists are written where they hold something: an empty ResourceList is left out.
    const auto fill = [&](std::string_view into, std::string_view from) {
      const json::object* found = object_at(item, from);
      if (found == nullptr || found->empty()) return;
      // Iterating `found` after object_made could read members that have moved.
      const json::object source = *found;  // making the target may move the item's members
      json::object* target = object_made(item, into);
      if (target == nullptr) return;
      for (const auto& [resource, quantity] : source) {
        if (!target->contains(resource)) (*target)[resource] = quantity;
      }
    };
    // The order matters: default is filled from max first, so defaultRequest takes the default
    // limit and falls back to min only for resources neither names. For example, max {cpu: 2} and
    // min {cpu: 1, memory: 1Mi} give default {cpu: 2} and defaultRequest {cpu: 2, memory: 1Mi}.
    fill("default", "max");
    fill("defaultRequest", "default");
    fill("defaultRequest", "min");
  });
}

// SetDefaults_RoleBinding and SetDefaults_ClusterRoleBinding, then SetDefaults_Subject: users and
// groups are of the RBAC group.
void set_binding_defaults(json::object& binding) {
  if (json::object* role = object_made(binding, "roleRef")) default_unset(*role, "apiGroup", "rbac.authorization.k8s.io");
  for_each_object(binding, "subjects", [](json::object& subject) {
    const json::value* kind = subject.if_contains("kind");
    // Only User and Group subjects get the RBAC group; ServiceAccount and other kinds are left as
    // sent.
    if (kind != nullptr && kind->is_string() && (kind->get_string() == "User" || kind->get_string() == "Group")) {
      default_unset(subject, "apiGroup", "rbac.authorization.k8s.io");
    }
  });
}

// Adapts a one-argument defaulting function to the table's signature by dropping the stored
// object.
template <void (*Set)(json::object&)>
void without_current(json::object& object, const json::object*) {
  Set(object);
}

struct KindDefaults {
  std::string_view group;
  std::string_view kind;
  // Called with the decoded object and the stored one, which is null on create.
  void (*set)(json::object& object, const json::object* current);
};

constexpr std::array<KindDefaults, 25> kind_defaults{{
    {"", "Pod", without_current<set_pod_defaults>},
    {"", "ReplicationController", without_current<set_replication_controller_defaults>},
    {"", "Service", set_service_defaults},
    {"", "Secret", set_secret_defaults},
    {"", "Namespace", without_current<set_namespace_defaults>},
    {"", "Node", without_current<set_node_defaults>},
    {"", "Endpoints", without_current<set_endpoints_defaults>},
    {"", "LimitRange", without_current<set_limit_range_defaults>},
    {"", "PersistentVolume", without_current<set_persistent_volume_defaults>},
    {"", "PersistentVolumeClaim", without_current<set_claim_defaults>},
    {"apps", "Deployment", without_current<set_deployment_defaults>},
    {"apps", "ReplicaSet", without_current<set_replica_set_defaults>},
    {"apps", "StatefulSet", without_current<set_stateful_set_defaults>},
    {"apps", "DaemonSet", without_current<set_daemon_set_defaults>},
    {"batch", "Job", without_current<set_job_defaults>},
    {"batch", "CronJob", without_current<set_cron_job_defaults>},
    {"networking.k8s.io", "NetworkPolicy", without_current<set_network_policy_defaults>},
    {"networking.k8s.io", "IngressClass", without_current<set_ingress_class_defaults>},
    {"rbac.authorization.k8s.io", "RoleBinding", without_current<set_binding_defaults>},
    {"rbac.authorization.k8s.io", "ClusterRoleBinding", without_current<set_binding_defaults>},
    {"storage.k8s.io", "StorageClass", without_current<set_storage_class_defaults>},
    {"storage.k8s.io", "CSIDriver", without_current<set_csi_driver_defaults>},
}};

}  // namespace

void set_defaults(json::object& object, const ResourceType& type, const json::object* current) {
  if (type.read_only) return;
  // A custom resource without a field schema gets no defaults at all.
  if (!type.crd.empty()) {
    if (type.custom_fields) set_schema_defaults(object, *type.custom_fields->root);
    return;
  }
  // A linear search: the first entry with equal group and kind wins, and kinds with no match get
  // no defaults.
  for (const auto& d : kind_defaults) {
    if (d.group == type.group && d.kind == type.kind) {
      d.set(object, current);
      return;
    }
  }
}

}  // namespace test_api
