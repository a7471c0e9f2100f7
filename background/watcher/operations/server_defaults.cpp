/*
 * Decides whether a value the API server returned at a path is one it fills in by itself for a
 * built-in kind. is_server_default picks the KindDefaults row whose apiVersion and kind match the
 * answer's, then defaulted walks the stored value: a non-empty mapping recurses into each field,
 * pushing and popping keys on a copy of the path, and every leaf must match some entry. A leaf
 * matches an entry when the entry's path pattern fits the keys ("*" fits any one key), its value
 * is null or equals the stored one, and its condition, judged on the whole answer, holds. Placed
 * tables (pod spec, volume sources) are matched against the keys after a fixed prefix. All tables
 * are function-local statics built on first use.
 */
#include "background/watcher/operations/server_defaults.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

namespace watcher::operations {
namespace {

namespace json = boost::json;

using Keys = std::initializer_list<std::string_view>;

// The value at `keys` of `object`; nothing where a key is missing.
const json::value* at(const json::object& object, Keys keys) {
  // With no keys the loop never runs and the result is null, so an empty path finds nothing rather
  // than the whole object.
  const json::value* value = nullptr;
  const json::object* node = &object;
  for (const auto key : keys) {
    // A scalar or array met on the way leaves node null, so the next key finds nothing: at(o,
    // {"spec", "type"}) where spec is the string "x" gives null.
    value = node != nullptr ? node->if_contains(key) : nullptr;
    if (value == nullptr) return nullptr;
    node = value->if_object();
  }
  return value;
}

// Only a JSON string can match: a missing field, a number or null gives false, so the number 1
// never equals the text "1".
bool text_is(const json::object& object, Keys keys, std::string_view text) {
  const auto* value = at(object, keys);
  return value != nullptr && value->is_string() && value->get_string() == text;
}

// A missing field, a non-array and an empty array all count as no items, so "externalIPs": [] is
// treated as no external IPs.
bool has_items(const json::object& object, Keys keys) {
  const auto* value = at(object, keys);
  return value != nullptr && value->is_array() && !value->get_array().empty();
}

// Where upstream sets a default on some objects only, or sets a value of the object.
using Condition = bool (*)(const json::object& object, const json::value& stored);

// An entry with a null value and no condition would pass any stored value at its path, so every
// null-valued entry in the tables carries a condition.
struct Default {
  // The path starts at the object's root for a kind's own entries and just below the prefix for a
  // placed table.
  std::vector<std::string_view> path;  // from where the table applies; "*" stands for any key
  json::value value;                   // null where the condition alone decides
  Condition when = nullptr;
};

// The text is parsed as JSON, so a string needs its quotes: R"("Always")" gives the string Always
// and "30" the number 30; only the empty text gives null. A malformed text makes json::parse throw
// when the table is first built.
Default entry(Keys path, std::string_view value, Condition when = nullptr) {
  return {std::vector<std::string_view>(path), value.empty() ? json::value() : json::parse(value), when};
}

// A table of defaults that applies at a place of an object: a pod spec under a template.
struct Placed {
  // Keys must be strictly longer than this prefix to reach the table, so the value standing at the
  // prefix itself is never judged by it.
  std::vector<std::string_view> at;
  // Points at a table held in a function-local static, which outlives every KindDefaults row that
  // refers to it.
  const std::vector<Default>* table;
};

// One row per apiVersion and kind; both are compared exactly with the answer's texts, so a kind
// served under another version gets no defaults.
struct KindDefaults {
  std::string_view api_version;
  std::string_view kind;
  std::vector<Default> own;  // from the object's root
  std::vector<Placed> placed = {};
};

// SetDefaults_PodSpec, wherever a pod spec stands. Fields inside containers, ports, volumes and
// the other lists need no entry here or below: a merge patch writes those lists whole, and a list
// holds what was written when the server only added defaults beside it.
const std::vector<Default>& pod_spec() {
  // Built once on first call; the returned reference stays valid for the rest of the program,
  // which the Placed pointers rely on.
  static const std::vector<Default> table{
      entry({"dnsPolicy"}, R"("ClusterFirst")"),
      entry({"restartPolicy"}, R"("Always")"),
      entry({"securityContext"}, "{}"),
      entry({"terminationGracePeriodSeconds"}, "30"),
      entry({"schedulerName"}, R"("default-scheduler")"),
  };
  return table;
}

// The persistent volume sources' defaults (SetDefaults_HostPathVolumeSource, SetDefaults_ISCSI*,
// SetDefaults_AzureDiskVolumeSource, SetDefaults_ScaleIO*, RBD's declarative ones), wherever a
// PersistentVolumeSpec stands.
const std::vector<Default>& volume_sources() {
  static const std::vector<Default> table{
      entry({"hostPath", "type"}, R"("")"),
      entry({"iscsi", "iscsiInterface"}, R"("default")"),
      entry({"rbd", "pool"}, R"("rbd")"),
      entry({"rbd", "user"}, R"("admin")"),
      entry({"rbd", "keyring"}, R"("/etc/ceph/keyring")"),
      entry({"azureDisk", "cachingMode"}, R"("ReadWrite")"),
      entry({"azureDisk", "fsType"}, R"("ext4")"),
      entry({"azureDisk", "kind"}, R"("Shared")"),
      entry({"azureDisk", "readOnly"}, "false"),
      entry({"scaleIO", "storageMode"}, R"("ThinProvisioned")"),
      entry({"scaleIO", "fsType"}, R"("xfs")"),
  };
  return table;
}

// Conditions ignore `stored` and read the server's answer, defaults included: a Deployment whose
// strategy type is Recreate gets no 25% maxSurge entry match.
bool rolling_deployment(const json::object& o, const json::value&) {
  return text_is(o, {"spec", "strategy", "type"}, "RollingUpdate");
}
bool rolling_update(const json::object& o, const json::value&) {
  return text_is(o, {"spec", "updateStrategy", "type"}, "RollingUpdate");
}
// Used with path metadata.labels.* and a null value: each label counts as a default only when the
// whole labels mapping equals the template's. {app: web} against {app: web} matches; {app: web,
// tier: x} against {app: web} matches no label.
bool labels_of_template(const json::object& o, const json::value&) {
  const auto* labels = at(o, {"metadata", "labels"});
  const auto* template_labels = at(o, {"spec", "template", "metadata", "labels"});
  return labels != nullptr && template_labels != nullptr && *labels == *template_labels;
}
// Compares the whole spec.selector mapping with the template's labels, not one key at a time, so
// one extra selector key stops every selector leaf from matching.
bool selector_of_template(const json::object& o, const json::value&) {
  const auto* selector = at(o, {"spec", "selector"});
  const auto* labels = at(o, {"spec", "template", "metadata", "labels"});
  return selector != nullptr && labels != nullptr && *selector == *labels;
}
// Completions are set only with parallelism, when a Job names neither.
bool single_pod(const json::object& o, const json::value&) {
  // Requires spec.parallelism to be present and equal to the integer 1; a missing parallelism
  // makes a stored completions of 1 not count.
  const auto* parallelism = at(o, {"spec", "parallelism"});
  return parallelism != nullptr && *parallelism == json::value(1);
}
// Absent and null both count as unset, so the two backoffLimit entries exclude each other: with
// backoffLimitPerIndex 3 a stored 6 is not a default but 2147483647 is.
bool without_backoff_per_index(const json::object& o, const json::value&) {
  const auto* limit = at(o, {"spec", "backoffLimitPerIndex"});
  return limit == nullptr || limit->is_null();
}
bool with_backoff_per_index(const json::object& o, const json::value& stored) {
  return !without_backoff_per_index(o, stored);
}
// Same split for podReplacementPolicy: TerminatingOrFailed counts only without a podFailurePolicy,
// Failed only with one.
bool without_failure_policy(const json::object& o, const json::value&) {
  const auto* policy = at(o, {"spec", "podFailurePolicy"});
  return policy == nullptr || policy->is_null();
}
bool with_failure_policy(const json::object& o, const json::value& stored) { return !without_failure_policy(o, stored); }
bool client_ip_affinity(const json::object& o, const json::value&) {
  return text_is(o, {"spec", "sessionAffinity"}, "ClientIP");
}
bool load_balancer(const json::object& o, const json::value&) { return text_is(o, {"spec", "type"}, "LoadBalancer"); }
// service.ExternallyAccessible.
bool externally_accessible(const json::object& o, const json::value& stored) {
  return load_balancer(o, stored) || text_is(o, {"spec", "type"}, "NodePort") ||
         (text_is(o, {"spec", "type"}, "ClusterIP") && has_items(o, {"spec", "externalIPs"}));
}
// A missing type or any type other than the three named, such as ExternalName, gives false.
bool internal_traffic(const json::object& o, const json::value& stored) {
  return load_balancer(o, stored) || text_is(o, {"spec", "type"}, "NodePort") || text_is(o, {"spec", "type"}, "ClusterIP");
}
// The label counts only when its stored value equals the answer's metadata.name: a Namespace named
// team-a with the label team-a matches, with team-b does not.
bool namespace_name(const json::object& o, const json::value& stored) {
  const auto* name = at(o, {"metadata", "name"});
  return name != nullptr && name->is_string() && stored == *name;
}
// SetDefaults_CustomResourceDefinitionSpec: the singular name is the kind in lower case, the
// list's kind the kind and "List".
bool lower_case_kind(const json::object& o, const json::value& stored) {
  const auto* kind = at(o, {"spec", "names", "kind"});
  if (kind == nullptr || !kind->is_string() || !stored.is_string()) return false;
  std::string lower(kind->get_string());
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return stored.get_string() == lower;
}
// An empty kind is rejected, so a stored "List" never passes; kind CronTab accepts CronTabList
// only.
bool list_of_kind(const json::object& o, const json::value& stored) {
  const auto* kind = at(o, {"spec", "names", "kind"});
  return kind != nullptr && kind->is_string() && !kind->get_string().empty() && stored.is_string() &&
         stored.get_string() == std::string(kind->get_string()) + "List";
}
// The policyTypes entries compare the whole array, in order: with egress rules only
// ["Ingress","Egress"] matches, and ["Egress","Ingress"] matches neither.
bool without_egress(const json::object& o, const json::value&) { return !has_items(o, {"spec", "egress"}); }
bool with_egress(const json::object& o, const json::value&) { return has_items(o, {"spec", "egress"}); }

// One placed table, the pod spec's, at the given prefix.
std::vector<Placed> pod_spec_at(Keys keys) { return {{std::vector<std::string_view>(keys), &pod_spec()}}; }

// Per kind, from pkg/apis/<group>/v1/defaults.go. Defaults that only status gets are left out (a
// save does not write the status), as are a ConfigMap's data ({}, not written) and the requests
// SetDefaults_Pod copies from limits (inside the containers' list).
const std::vector<KindDefaults>& kinds() {
  // Entries sharing a path (backoffLimit, podReplacementPolicy, policyTypes) rely on conditions
  // that exclude each other, since any matching entry suffices. A kind missing here, custom
  // resources included, has no defaults. VolumeAttachment has no entries of its own, only the
  // placed volume sources.
  static const std::vector<KindDefaults> table{
      {"v1", "Pod", {entry({"spec", "enableServiceLinks"}, "true")}, pod_spec_at({"spec"})},
      {"v1",
       "ReplicationController",
       {entry({"spec", "replicas"}, "1"), entry({"spec", "selector", "*"}, "", selector_of_template),
        entry({"metadata", "labels", "*"}, "", labels_of_template)},
       pod_spec_at({"spec", "template", "spec"})},
      {"v1",
       "Service",
       {entry({"spec", "type"}, R"("ClusterIP")"), entry({"spec", "sessionAffinity"}, R"("None")"),
        entry({"spec", "sessionAffinityConfig", "clientIP", "timeoutSeconds"}, "10800", client_ip_affinity),
        entry({"spec", "externalTrafficPolicy"}, R"("Cluster")", externally_accessible),
        entry({"spec", "internalTrafficPolicy"}, R"("Cluster")", internal_traffic),
        entry({"spec", "allocateLoadBalancerNodePorts"}, "true", load_balancer)}},
      {"v1", "Secret", {entry({"type"}, R"("Opaque")")}},
      {"v1", "Namespace", {entry({"metadata", "labels", "kubernetes.io/metadata.name"}, "", namespace_name)}},
      {"v1",
       "PersistentVolume",
       {entry({"spec", "persistentVolumeReclaimPolicy"}, R"("Retain")"), entry({"spec", "volumeMode"}, R"("Filesystem")")},
       {{{"spec"}, &volume_sources()}}},
      {"v1", "PersistentVolumeClaim", {entry({"spec", "volumeMode"}, R"("Filesystem")")}},
      {"apps/v1",
       "Deployment",
       {entry({"spec", "replicas"}, "1"), entry({"spec", "strategy", "type"}, R"("RollingUpdate")"),
        entry({"spec", "strategy", "rollingUpdate", "maxUnavailable"}, R"("25%")", rolling_deployment),
        entry({"spec", "strategy", "rollingUpdate", "maxSurge"}, R"("25%")", rolling_deployment),
        entry({"spec", "revisionHistoryLimit"}, "10"), entry({"spec", "progressDeadlineSeconds"}, "600")},
       pod_spec_at({"spec", "template", "spec"})},
      {"apps/v1",
       "DaemonSet",
       {entry({"spec", "updateStrategy", "type"}, R"("RollingUpdate")"),
        entry({"spec", "updateStrategy", "rollingUpdate", "maxUnavailable"}, "1", rolling_update),
        entry({"spec", "updateStrategy", "rollingUpdate", "maxSurge"}, "0", rolling_update),
        entry({"spec", "revisionHistoryLimit"}, "10")},
       pod_spec_at({"spec", "template", "spec"})},
      {"apps/v1",
       "StatefulSet",
       {entry({"spec", "podManagementPolicy"}, R"("OrderedReady")"),
        entry({"spec", "updateStrategy", "type"}, R"("RollingUpdate")"),
        entry({"spec", "updateStrategy", "rollingUpdate", "partition"}, "0", rolling_update),
        entry({"spec", "persistentVolumeClaimRetentionPolicy", "whenDeleted"}, R"("Retain")"),
        entry({"spec", "persistentVolumeClaimRetentionPolicy", "whenScaled"}, R"("Retain")"),
        entry({"spec", "replicas"}, "1"), entry({"spec", "revisionHistoryLimit"}, "10")},
       pod_spec_at({"spec", "template", "spec"})},
      {"apps/v1", "ReplicaSet", {entry({"spec", "replicas"}, "1")}, pod_spec_at({"spec", "template", "spec"})},
      {"batch/v1",
       "Job",
       {entry({"spec", "completions"}, "1", single_pod), entry({"spec", "parallelism"}, "1"),
        entry({"spec", "backoffLimit"}, "6", without_backoff_per_index),
        entry({"spec", "backoffLimit"}, "2147483647", with_backoff_per_index),
        entry({"metadata", "labels", "*"}, "", labels_of_template),
        entry({"spec", "completionMode"}, R"("NonIndexed")"), entry({"spec", "suspend"}, "false"),
        entry({"spec", "podReplacementPolicy"}, R"("TerminatingOrFailed")", without_failure_policy),
        entry({"spec", "podReplacementPolicy"}, R"("Failed")", with_failure_policy),
        entry({"spec", "manualSelector"}, "false")},
       pod_spec_at({"spec", "template", "spec"})},
      {"batch/v1",
       "CronJob",
       {entry({"spec", "concurrencyPolicy"}, R"("Allow")"), entry({"spec", "suspend"}, "false"),
        entry({"spec", "successfulJobsHistoryLimit"}, "3"), entry({"spec", "failedJobsHistoryLimit"}, "1")},
       pod_spec_at({"spec", "jobTemplate", "spec", "template", "spec"})},
      {"networking.k8s.io/v1",
       "NetworkPolicy",
       {entry({"spec", "policyTypes"}, R"(["Ingress"])", without_egress),
        entry({"spec", "policyTypes"}, R"(["Ingress","Egress"])", with_egress)}},
      {"networking.k8s.io/v1", "IngressClass", {entry({"spec", "parameters", "scope"}, R"("Cluster")")}},
      {"rbac.authorization.k8s.io/v1", "RoleBinding", {entry({"roleRef", "apiGroup"}, R"("rbac.authorization.k8s.io")")}},
      {"rbac.authorization.k8s.io/v1",
       "ClusterRoleBinding",
       {entry({"roleRef", "apiGroup"}, R"("rbac.authorization.k8s.io")")}},
      {"storage.k8s.io/v1",
       "StorageClass",
       {entry({"reclaimPolicy"}, R"("Delete")"), entry({"volumeBindingMode"}, R"("Immediate")")}},
      {"storage.k8s.io/v1",
       "CSIDriver",
       {entry({"spec", "attachRequired"}, "true"), entry({"spec", "podInfoOnMount"}, "false"),
        entry({"spec", "storageCapacity"}, "false"), entry({"spec", "fsGroupPolicy"}, R"("ReadWriteOnceWithFSType")"),
        entry({"spec", "volumeLifecycleModes"}, R"(["Persistent"])"), entry({"spec", "requiresRepublish"}, "false"),
        entry({"spec", "seLinuxMount"}, "false")}},
      {"storage.k8s.io/v1", "VolumeAttachment", {}, {{{"spec", "source", "inlineVolumeSpec"}, &volume_sources()}}},
      {"scheduling.k8s.io/v1", "PriorityClass", {entry({"preemptionPolicy"}, R"("PreemptLowerPriority")")}},
      // apiextensions-apiserver's pkg/apis/apiextensions/v1/defaults.go.
      {"apiextensions.k8s.io/v1",
       "CustomResourceDefinition",
       {entry({"spec", "names", "singular"}, "", lower_case_kind), entry({"spec", "names", "listKind"}, "", list_of_kind),
        entry({"spec", "conversion", "strategy"}, R"("None")"),
        entry({"spec", "conversion", "webhook", "clientConfig", "service", "port"}, "443")}},
  };
  return table;
}

// Lengths must be equal, so a pattern never matches a shorter or deeper path:
// {"metadata","labels","*"} matches {"metadata","labels","app"} but not {"metadata","labels"}.
bool path_matches(const std::vector<std::string_view>& pattern, std::span<const std::string> keys) {
  return pattern.size() == keys.size() &&
         std::ranges::equal(pattern, keys, [](std::string_view step, const std::string& key) {
           return step == "*" || step == key;
         });
}

// One entry must pass all three tests at once; passing the path of one entry and the value of
// another does not count.
bool in_table(const std::vector<Default>& table, std::span<const std::string> keys, const json::object& answer,
              const json::value& stored) {
  return std::ranges::any_of(table, [&](const Default& d) {
    return path_matches(d.path, keys) && (d.value.is_null() || d.value == stored) &&
           (d.when == nullptr || d.when(answer, stored));
  });
}

// For a Deployment, keys {"spec","template","spec","dnsPolicy"} miss the own table, then share the
// 3-key prefix of the placed pod spec, leaving {"dnsPolicy"} to match "ClusterFirst".
bool is_default_leaf(const KindDefaults& kind, const json::object& answer, std::span<const std::string> keys,
                     const json::value& stored) {
  if (in_table(kind.own, keys, answer, stored)) return true;
  return std::ranges::any_of(kind.placed, [&](const Placed& placed) {
    return keys.size() > placed.at.size() && std::ranges::equal(placed.at, keys.first(placed.at.size())) &&
           in_table(*placed.table, keys.subspan(placed.at.size()), answer, stored);
  });
}

// `stored` at `path` is a default of the kind (a mapping when every leaf is).
bool defaulted(const KindDefaults& kind, const json::object& answer, FieldPath& path, const json::value& stored) {
  // An empty mapping is judged as a leaf, which lets a stored securityContext of {} match its "{}"
  // entry; arrays are leaves and compared whole. The key is popped before each lambda returns, so
  // the path is restored even when all_of stops at the first non-default field.
  if (const auto* object = stored.if_object(); object != nullptr && !object->empty()) {
    return std::ranges::all_of(*object, [&](const auto& field) {
      path.emplace_back(field.key());
      const bool result = defaulted(kind, answer, path, field.value());
      path.pop_back();
      return result;
    });
  }
  return is_default_leaf(kind, answer, path, stored);
}

}  // namespace

// A kind with no row answers false, so nothing of a custom resource counts as a server default.
bool is_server_default(const json::object& answer, const FieldPath& path, const json::value& stored) {
  const auto api_version = text_at(answer, "apiVersion");
  const auto kind = text_at(answer, "kind");
  const auto& table = kinds();
  const auto found = std::ranges::find_if(
      table, [&](const KindDefaults& k) { return k.api_version == api_version && k.kind == kind; });
  if (found == table.end()) return false;
  // defaulted pushes and pops keys while recursing, so it works on a copy of the caller's const
  // path.
  FieldPath walked = path;
  return defaulted(*found, answer, walked, stored);
}

}  // namespace watcher::operations
