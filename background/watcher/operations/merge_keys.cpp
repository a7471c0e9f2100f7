/*
 * Answers which merge key a list field of a built-in Kubernetes kind merges by, from fixed tables.
 * merge_key takes the group from apiVersion and refuses groups outside BUILT_IN_GROUPS. It first
 * reads a path under metadata as ObjectMeta, then strips the prefix that PARTS gives for the kind.
 * key_in then walks the remaining keys through LISTS, going from each list to the type of its
 * items, and answers only when the last key names a list.
 */
#include "background/watcher/operations/merge_keys.h"

#include <algorithm>
#include <array>
#include <span>

namespace watcher::operations {
namespace {

// The API types that hold lists merged by key.
enum class Type { ObjectMeta, PodSpec, Container, ServiceSpec, ServiceAccount, WebhookConfiguration, Other };

// A list of a type: the field that holds it, its merge key, and the type of its items.
struct List {
  Type holder;
  std::string_view field;
  std::string_view key;  // empty: a set of strings
  // Other holds no keyed lists, so key_in finds nothing below such items.
  Type items = Type::Other;
};

// Lookup is by holder and field together, so Container "ports" merges by containerPort while
// ServiceSpec "ports" merges by port.
constexpr List LISTS[] = {
    {Type::ObjectMeta, "finalizers", ""},
    {Type::ObjectMeta, "ownerReferences", "uid"},
    {Type::PodSpec, "containers", "name", Type::Container},
    {Type::PodSpec, "initContainers", "name", Type::Container},
    {Type::PodSpec, "ephemeralContainers", "name", Type::Container},
    {Type::PodSpec, "volumes", "name"},
    {Type::PodSpec, "imagePullSecrets", "name"},
    {Type::PodSpec, "hostAliases", "ip"},
    {Type::PodSpec, "topologySpreadConstraints", "topologyKey"},
    {Type::PodSpec, "schedulingGates", "name"},
    {Type::PodSpec, "resourceClaims", "name"},
    {Type::Container, "ports", "containerPort"},
    {Type::Container, "env", "name"},
    {Type::Container, "volumeMounts", "mountPath"},
    {Type::Container, "volumeDevices", "devicePath"},
    {Type::ServiceSpec, "ports", "port"},
    {Type::ServiceAccount, "secrets", "name"},
    {Type::WebhookConfiguration, "webhooks", "name"},
};

// Where a kind holds a part of one of those types: the keys from the object's root.
struct Part {
  std::string_view group;
  std::string_view kind;
  std::array<std::string_view, 5> path;  // the first empty key ends it
  Type type;
};

// ServiceAccount and the webhook configurations hold their lists at the root, so their prefix is
// empty; for example, ["webhooks"] merges by name.
constexpr Part PARTS[] = {
    {"", "Pod", {"spec"}, Type::PodSpec},
    {"", "PodTemplate", {"template", "spec"}, Type::PodSpec},
    {"", "ReplicationController", {"spec", "template", "spec"}, Type::PodSpec},
    {"apps", "Deployment", {"spec", "template", "spec"}, Type::PodSpec},
    {"apps", "ReplicaSet", {"spec", "template", "spec"}, Type::PodSpec},
    {"apps", "StatefulSet", {"spec", "template", "spec"}, Type::PodSpec},
    {"apps", "DaemonSet", {"spec", "template", "spec"}, Type::PodSpec},
    {"batch", "Job", {"spec", "template", "spec"}, Type::PodSpec},
    {"batch", "CronJob", {"spec", "jobTemplate", "spec", "template", "spec"}, Type::PodSpec},
    {"", "Service", {"spec"}, Type::ServiceSpec},
    {"", "ServiceAccount", {}, Type::ServiceAccount},
    {"admissionregistration.k8s.io", "MutatingWebhookConfiguration", {}, Type::WebhookConfiguration},
    {"admissionregistration.k8s.io", "ValidatingWebhookConfiguration", {}, Type::WebhookConfiguration},
};

// The groups of kube-apiserver's own kinds, whose metadata is an ObjectMeta merged by key.
constexpr std::array BUILT_IN_GROUPS{"",
                                     "apps",
                                     "batch",
                                     "autoscaling",
                                     "policy",
                                     "admissionregistration.k8s.io",
                                     "apiextensions.k8s.io",
                                     "apiregistration.k8s.io",
                                     "certificates.k8s.io",
                                     "coordination.k8s.io",
                                     "discovery.k8s.io",
                                     "events.k8s.io",
                                     "flowcontrol.apiserver.k8s.io",
                                     "internal.apiserver.k8s.io",
                                     "networking.k8s.io",
                                     "node.k8s.io",
                                     "rbac.authorization.k8s.io",
                                     "resource.k8s.io",
                                     "scheduling.k8s.io",
                                     "storage.k8s.io",
                                     "storagemigration.k8s.io"};

// FieldPath has no indices, so a list's key is followed directly by a field of its items. With
// PodSpec and ["containers","env"], containers leads to Container, then env gives "name". An empty
// rest, the part itself, is no list.
std::optional<MergeKey> key_in(Type type, std::span<const std::string> rest) {
  while (!rest.empty()) {
    const auto list = std::ranges::find_if(LISTS, [&](const List& l) { return l.holder == type && l.field == rest[0]; });
    if (list == std::end(LISTS)) return std::nullopt;
    // For finalizers this key is empty: the list is a set of strings.
    if (rest.size() == 1) return MergeKey{list->key};
    type = list->items;
    rest = rest.subspan(1);
  }
  return std::nullopt;
}

// The keys of `path` after `prefix`; nothing where it does not start with it.
std::optional<std::span<const std::string>> after(const FieldPath& path, const std::array<std::string_view, 5>& prefix) {
  // An empty prefix matches every path and leaves it whole.
  std::span<const std::string> rest(path);
  for (const auto key : prefix) {
    if (key.empty()) break;
    if (rest.empty() || rest[0] != key) return std::nullopt;
    rest = rest.subspan(1);
  }
  return rest;
}

}  // namespace

std::optional<MergeKey> merge_key(std::string_view api_version, std::string_view kind, const FieldPath& list) {
  const auto slash = api_version.find('/');
  // "apps/v1" gives "apps", while "v1" has no slash and gives the core group "", the first entry
  // of BUILT_IN_GROUPS.
  const std::string_view group = slash == std::string_view::npos ? std::string_view() : api_version.substr(0, slash);
  // Kinds of any other group, such as custom resources, get no key even for their metadata lists.
  if (std::ranges::find(BUILT_IN_GROUPS, group) == BUILT_IN_GROUPS.end()) return std::nullopt;
  if (const auto rest = after(list, {"metadata"})) {
    // Metadata is tried before the kind's parts and applies to every kind of these groups,
    // including kinds absent from PARTS.
    if (auto key = key_in(Type::ObjectMeta, *rest)) return key;
  }
  for (const auto& part : PARTS) {
    if (part.group != group || part.kind != kind) continue;
    // Each kind has a single PARTS entry, so once its prefix matches, key_in's answer is final,
    // even when that answer is nothing.
    if (const auto rest = after(list, part.path)) return key_in(part.type, *rest);
  }
  return std::nullopt;
}

}  // namespace watcher::operations
