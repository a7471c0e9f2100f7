#include "background/watcher/operations/server_rules.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "background/watcher/operations/field_path.h"
#include "background/watcher/operations/json_equality.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

struct Kind {
  std::string_view api_version;
  std::string_view kind;
};

bool is_kind(const json::object& answer, Kind kind) {
  return text_at(answer, "apiVersion") == kind.api_version && text_at(answer, "kind") == kind.kind;
}

// The mapping at `keys`; nothing where there is none.
const json::object* object_at(const json::object& object, std::span<const std::string> keys) {
  const json::value* value = value_at(object, keys);
  return value != nullptr ? value->if_object() : nullptr;
}

// Where a kind holds a pod spec.
struct PodSpecPlace {
  Kind kind;
  std::vector<std::string_view> at;
};

const std::vector<PodSpecPlace>& pod_specs() {
  static const std::vector<PodSpecPlace> table{
      {{"v1", "Pod"}, {"spec"}},
      {{"v1", "PodTemplate"}, {"template", "spec"}},
      {{"v1", "ReplicationController"}, {"spec", "template", "spec"}},
      {{"apps/v1", "Deployment"}, {"spec", "template", "spec"}},
      {{"apps/v1", "ReplicaSet"}, {"spec", "template", "spec"}},
      {{"apps/v1", "StatefulSet"}, {"spec", "template", "spec"}},
      {{"apps/v1", "DaemonSet"}, {"spec", "template", "spec"}},
      {{"batch/v1", "Job"}, {"spec", "template", "spec"}},
      {{"batch/v1", "CronJob"}, {"spec", "jobTemplate", "spec", "template", "spec"}},
  };
  return table;
}

// The deepest field a rule keeps: a CronJob's pod spec's service account.
constexpr std::size_t MAX_RULE_DEPTH = 6;

// How many steps of `keys` lead to a pod spec of the answer's kind; none where they do not.
std::size_t pod_spec_depth(const json::object& answer, std::span<const std::string> keys) {
  for (const auto& place : pod_specs()) {
    if (is_kind(answer, place.kind) && keys.size() > place.at.size() &&
        std::ranges::equal(place.at, keys.first(place.at.size()))) {
      return place.at.size();
    }
  }
  return 0;
}

// Convert_v1_PodSpec_To_core_PodSpec reads serviceAccount where serviceAccountName is empty, and
// Convert_core_PodSpec_To_v1_PodSpec writes serviceAccountName to both (pkg/apis/core/v1/
// conversion.go), for every pod spec, in a template too: deleting one of the two keeps it as the
// other's value. The other must hold that value in the user's `edited` object, not only in the
// answer: were both deleted and written back (by an admission webhook, say), each would otherwise
// count as the other's reason.
bool service_account_alias(const json::object& answer, const json::object& edited, std::span<const std::string> keys,
                           const json::value& stored) {
  const std::size_t depth = pod_spec_depth(answer, keys);
  if (depth == 0 || keys.size() != depth + 1) return false;
  const std::string_view field = keys.back();
  const std::string_view other = field == "serviceAccount" ? "serviceAccountName"
                                 : field == "serviceAccountName" ? "serviceAccount"
                                                                 : std::string_view();
  if (other.empty()) return false;
  const auto alias_in = [&](const json::object& object) {
    const json::object* spec = object_at(object, keys.first(depth));
    const json::value* alias = spec != nullptr ? spec->if_contains(other) : nullptr;
    return alias != nullptr && same_json(*alias, stored);
  };
  return alias_in(edited) && alias_in(answer);
}

// What the Service REST keeps from the stored Service on an update that leaves it out
// (pkg/registry/core/service/storage): patchAllocatedValues keeps clusterIP and clusterIPs of
// every type but ExternalName, and healthCheckNodePort of a LoadBalancer whose
// externalTrafficPolicy is Local; normalizeClusterIPs keeps clusterIPs beside an unchanged
// clusterIP; the allocators' initIPFamilyFields keeps ipFamilyPolicy and infers ipFamilies from
// the cluster IPs. Node ports need no rule here: they stand in the ports list, which a save
// writes whole and which holds what was written when the server only adds beside it.
bool service_allocated(const json::object& answer, std::span<const std::string> keys) {
  if (!is_kind(answer, {"v1", "Service"}) || keys.size() != 2 || keys[0] != "spec") return false;
  const json::object* spec = object_at(answer, keys.first(1));
  if (spec == nullptr) return false;
  const auto type = text_at(*spec, "type");
  const std::string_view field = keys[1];
  if (field == "clusterIP" || field == "clusterIPs" || field == "ipFamilies" || field == "ipFamilyPolicy") {
    return type != "ExternalName";
  }
  if (field == "healthCheckNodePort") return type == "LoadBalancer" && text_at(*spec, "externalTrafficPolicy") == "Local";
  return false;
}

bool kept_leaf(const json::object& answer, const json::object& edited, std::span<const std::string> keys,
               const json::value& stored) {
  return service_account_alias(answer, edited, keys, stored) || service_allocated(answer, keys);
}

bool kept(const json::object& answer, const json::object& edited, FieldPath& path, const json::value& stored) {
  if (path.size() > MAX_RULE_DEPTH) return false;
  if (const auto* object = stored.if_object(); object != nullptr && !object->empty()) {
    return std::ranges::all_of(*object, [&](const auto& field) {
      path.emplace_back(field.key());
      const bool result = kept(answer, edited, path, field.value());
      path.pop_back();
      return result;
    });
  }
  return kept_leaf(answer, edited, path, stored);
}

}  // namespace

bool kept_by_server_rule(const json::object& answer, const json::object& edited, const FieldPath& path,
                         const json::value& stored) {
  FieldPath walked = path;
  return kept(answer, edited, walked, stored);
}

}  // namespace watcher::operations
