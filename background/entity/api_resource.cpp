/*
 * Maps each EntityType to the API group, version, kind and plural that its watches and actions
 * address. Fixed types read a table indexed by their variant position. The two custom-resource
 * types take these values from their payload. make then builds the apiVersion text and, when no
 * plural is given, guesses one from the kind with plural_of.
 */
#include "background/entity/api_resource.h"

#include <array>

#include "background/entity/entity_type.h"

namespace entity {
namespace {

// Views of string literals, so the table below can be constexpr; make copies them into owned
// strings.
struct Resource {
  std::string_view group;
  std::string_view version;
  std::string_view kind;
};

// Fills the positions that have no API resource of their own. Traced through make, it gives
// api_version "v1" and, by plural_of, the plural "dummies" ("m" comes before the final "y").
constexpr Resource PLACEHOLDER = {"", "v1", "dummy"};
// Several positions share one constant, as positions 7-10 share NODE, so each of them addresses
// the same resource.
constexpr Resource NODE = {"", "v1", "Node"};
// The metrics kinds are lower-case; plural_of("node") gives "nodes".
constexpr Resource NODE_METRICS = {"metrics.k8s.io", "v1beta1", "node"};
constexpr Resource NAMESPACE = {"", "v1", "Namespace"};
constexpr Resource POD = {"", "v1", "Pod"};
constexpr Resource POD_METRICS = {"metrics.k8s.io", "v1beta1", "pod"};
constexpr Resource DEPLOYMENT = {"apps", "v1", "Deployment"};
constexpr Resource REPLICA_SET = {"apps", "v1", "ReplicaSet"};
constexpr Resource DAEMON_SET = {"apps", "v1", "DaemonSet"};
constexpr Resource STATEFUL_SET = {"apps", "v1", "StatefulSet"};
constexpr Resource JOB = {"batch", "v1", "Job"};
constexpr Resource CRON_JOB = {"batch", "v1", "CronJob"};
constexpr Resource CONFIG_MAP = {"", "v1", "ConfigMap"};
constexpr Resource SECRET = {"", "v1", "Secret"};
constexpr Resource RESOURCE_QUOTA = {"", "v1", "ResourceQuota"};
constexpr Resource LIMIT_RANGE = {"", "v1", "LimitRange"};
constexpr Resource PDB = {"policy", "v1", "PodDisruptionBudget"};
constexpr Resource SERVICE = {"", "v1", "Service"};
constexpr Resource ENDPOINT_SLICE = {"discovery.k8s.io", "v1", "EndpointSlice"};
constexpr Resource INGRESS = {"networking.k8s.io", "v1", "Ingress"};
constexpr Resource INGRESS_CLASS = {"networking.k8s.io", "v1", "IngressClass"};
constexpr Resource NETWORK_POLICY = {"networking.k8s.io", "v1", "NetworkPolicy"};
constexpr Resource PV = {"", "v1", "PersistentVolume"};
constexpr Resource PVC = {"", "v1", "PersistentVolumeClaim"};
constexpr Resource STORAGE_CLASS = {"storage.k8s.io", "v1", "StorageClass"};
constexpr Resource SERVICE_ACCOUNT = {"", "v1", "ServiceAccount"};
constexpr Resource ROLE = {"rbac.authorization.k8s.io", "v1", "Role"};
constexpr Resource ROLE_BINDING = {"rbac.authorization.k8s.io", "v1", "RoleBinding"};
constexpr Resource CLUSTER_ROLE = {"rbac.authorization.k8s.io", "v1", "ClusterRole"};
constexpr Resource CLUSTER_ROLE_BINDING = {"rbac.authorization.k8s.io", "v1", "ClusterRoleBinding"};
constexpr Resource PRIORITY_CLASS = {"scheduling.k8s.io", "v1", "PriorityClass"};
constexpr Resource RUNTIME_CLASS = {"node.k8s.io", "v1", "RuntimeClass"};
constexpr Resource MUTATING = {"admissionregistration.k8s.io", "v1", "MutatingWebhookConfiguration"};
constexpr Resource VALIDATING = {"admissionregistration.k8s.io", "v1", "ValidatingWebhookConfiguration"};

// Fixed resources by position; the two custom-resource positions (81, 82) take theirs from the payload.
constexpr std::array<Resource, EntityType::COUNT> RESOURCES = {
    PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, PLACEHOLDER,  // 0-6 groups
    NODE, NODE, NODE, NODE,                                                                     // 7-10
    NODE_METRICS, NODE_METRICS,                                                                 // 11-12
    PLACEHOLDER,                                                                                // 13 Lease
    NAMESPACE, NAMESPACE,                                                                       // 14-15
    POD, POD, POD,                                                                              // 16-18
    POD_METRICS, POD_METRICS,                                                                   // 19-20
    POD, POD, POD, POD,                                                                         // 21-24
    DEPLOYMENT, DEPLOYMENT, REPLICA_SET, REPLICA_SET, DAEMON_SET, DAEMON_SET,                   // 25-30
    STATEFUL_SET, STATEFUL_SET, JOB, JOB, JOB, CRON_JOB, CRON_JOB,                              // 31-37
    {"", "v1", "ReplicationController"},                                                        // 38
    CONFIG_MAP, CONFIG_MAP, SECRET, SECRET, RESOURCE_QUOTA, RESOURCE_QUOTA,                     // 39-44
    LIMIT_RANGE, LIMIT_RANGE,                                                                   // 45-46
    PLACEHOLDER,                                                                                // 47 HPA list
    PDB, PDB, SERVICE, SERVICE,                                                                 // 48-51
    ENDPOINT_SLICE, PLACEHOLDER, ENDPOINT_SLICE,                                                // 52-54
    INGRESS, INGRESS, INGRESS_CLASS, INGRESS_CLASS, NETWORK_POLICY, NETWORK_POLICY,             // 55-60
    PV, PV, PVC, PVC,                                                                           // 61-64
    {"storage.k8s.io", "v1", "VolumeAttachment"},                                               // 65
    STORAGE_CLASS, STORAGE_CLASS,                                                               // 66-67
    {"storage.k8s.io", "v1", "CSIDriver"}, {"storage.k8s.io", "v1", "CSINode"},                 // 68-69
    SERVICE_ACCOUNT, SERVICE_ACCOUNT, ROLE, ROLE, ROLE_BINDING, ROLE_BINDING,                   // 70-75
    CLUSTER_ROLE, CLUSTER_ROLE, CLUSTER_ROLE_BINDING, CLUSTER_ROLE_BINDING,                     // 76-79
    {"apiextensions.k8s.io", "v1", "CustomResourceDefinition"},                                 // 80
    PLACEHOLDER, PLACEHOLDER,                                                                   // 81-82 payload
    PLACEHOLDER,                                                                                // 83 API group
    PRIORITY_CLASS, PRIORITY_CLASS, RUNTIME_CLASS, RUNTIME_CLASS,                               // 84-87
    MUTATING, MUTATING, VALIDATING, VALIDATING,                                                 // 88-91
    {"", "v1", "Event"},                                                                        // 92
};

// Shifts only 'A' to 'Z'. Every other byte, UTF-8 bytes included, passes through unchanged, so the
// result does not depend on the locale.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// For group "apps" and version "v1", api_version is "apps/v1"; the core group "" gives "v1" alone.
// Only an empty plural is derived from the kind, so a custom resource whose plural is known keeps
// it.
ApiResource make(std::string group, std::string version, std::string kind, std::string plural) {
  std::string api_version = group.empty() ? version : group + "/" + version;
  if (plural.empty()) plural = plural_of(kind);
  // The field order follows ApiResource: group, version, api_version, kind, plural.
  return {std::move(group), std::move(version), std::move(api_version), std::move(kind), std::move(plural)};
}

}  // namespace

// Traces: "Ingress" ends in "s" and gives "ingresses". "NetworkPolicy" has "c" before its "y" and
// gives "networkpolicies". "Gateway" has "a" before its "y" and gives "gateways".
std::string plural_of(std::string_view kind) {
  std::string word;
  // No rule below lengthens the word by more than three bytes.
  word.reserve(kind.size() + 3);
  for (const char c : kind) word += ascii_lower(c);
  // The exceptions are tested before the suffix rules, which would otherwise turn "endpoints" into
  // "endpointses" and "podmetrics" into "podmetricses".
  if (word == "endpoints" || word == "endpointslices") return word;
  if (word == "podmetrics") return "pods";
  if (word == "nodemetrics") return "nodes";
  if (word.ends_with('s') || word.ends_with('x') || word.ends_with('z') || word.ends_with("ch") ||
      word.ends_with("sh")) {
    return word + "es";
  }
  // A lone "y" has no letter before it and takes "s".
  if (word.size() > 1 && word.ends_with('y')) {
    // A vowel before the "y" falls through to a plain "s", so "key" gives "keys".
    const char before = word[word.size() - 2];
    if (before != 'a' && before != 'e' && before != 'i' && before != 'o' && before != 'u') {
      word.pop_back();
      return word + "ies";
    }
  }
  // Every other word takes "s", so "deployment" gives "deployments".
  return word + "s";
}

// The custom-resource types are tested first because their table positions hold only PLACEHOLDER;
// every other type reads its fixed row by index().
ApiResource EntityType::kube_api_resource() const {
  if (const auto* list = get_if<CustomResourceDefinitionEntityList>()) {
    return make(list->group, list->version, list->kind, list->plural);
  }
  if (const auto* resource = get_if<CustomResourceDefinitionEntity>()) {
    return make(resource->group, resource->version, resource->kind, resource->plural);
  }
  const Resource& fixed = RESOURCES[index()];
  // The plural passed is empty, so every fixed type's plural comes from plural_of: "Pod" gives
  // "pods" and "StorageClass" gives "storageclasses".
  return make(std::string(fixed.group), std::string(fixed.version), std::string(fixed.kind), "");
}

}  // namespace entity
