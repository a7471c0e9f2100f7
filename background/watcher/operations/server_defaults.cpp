#include "background/watcher/operations/server_defaults.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <boost/json.hpp>

namespace watcher::operations {
namespace {

namespace json = boost::json;

struct Default {
  std::string_view path;   // dotted, relative to where the table applies
  std::string_view value;  // JSON
};

// Under the object's spec: apps/v1 (Deployment, DaemonSet, StatefulSet, ReplicaSet), batch/v1
// (Job, CronJob) and the core/v1 Service.
constexpr Default OBJECT_SPEC[] = {
    {"replicas", "1"},
    {"revisionHistoryLimit", "10"},
    {"progressDeadlineSeconds", "600"},
    {"strategy.type", R"("RollingUpdate")"},
    {"strategy.rollingUpdate.maxUnavailable", R"("25%")"},
    {"strategy.rollingUpdate.maxSurge", R"("25%")"},
    {"updateStrategy.type", R"("RollingUpdate")"},
    {"updateStrategy.rollingUpdate.maxUnavailable", "1"},
    {"updateStrategy.rollingUpdate.maxSurge", "0"},
    {"updateStrategy.rollingUpdate.partition", "0"},
    {"podManagementPolicy", R"("OrderedReady")"},
    {"persistentVolumeClaimRetentionPolicy.whenDeleted", R"("Retain")"},
    {"persistentVolumeClaimRetentionPolicy.whenScaled", R"("Retain")"},
    {"completions", "1"},
    {"parallelism", "1"},
    {"backoffLimit", "6"},
    {"completionMode", R"("NonIndexed")"},
    {"suspend", "false"},
    {"podReplacementPolicy", R"("TerminatingOrFailed")"},
    {"manualSelector", "false"},
    {"concurrencyPolicy", R"("Allow")"},
    {"successfulJobsHistoryLimit", "3"},
    {"failedJobsHistoryLimit", "1"},
    {"type", R"("ClusterIP")"},
    {"sessionAffinity", R"("None")"},
    {"internalTrafficPolicy", R"("Cluster")"},
    {"externalTrafficPolicy", R"("Cluster")"},
};

// Under a pod spec (core/v1 SetDefaults_PodSpec). Fields inside containers, ports and volumes
// need no entry: a merge patch writes those lists whole, and a list holds what was written when
// the server only added defaults beside it.
constexpr Default POD_SPEC[] = {
    {"dnsPolicy", R"("ClusterFirst")"},
    {"restartPolicy", R"("Always")"},
    {"terminationGracePeriodSeconds", "30"},
    {"schedulerName", R"("default-scheduler")"},
    {"enableServiceLinks", "true"},
};

std::string dotted(std::span<const std::string> keys) {
  std::string out;
  for (const auto& key : keys) out += (out.empty() ? "" : ".") + key;
  return out;
}

bool in_table(std::span<const Default> table, std::span<const std::string> keys, const json::value& stored) {
  const std::string path = dotted(keys);
  return std::ranges::any_of(table, [&](const Default& entry) {
    boost::system::error_code ec;
    return entry.path == path && json::parse(entry.value, ec) == stored && !ec;
  });
}

// `stored` at `path` is a default of one of the tables (a mapping when every leaf is).
bool defaulted(const json::object& answer, FieldPath& path, const json::value& stored) {
  if (const auto* object = stored.if_object(); object != nullptr && !object->empty()) {
    return std::ranges::all_of(*object, [&](const auto& field) {
      path.emplace_back(field.key());
      const bool result = defaulted(answer, path, field.value());
      path.pop_back();
      return result;
    });
  }
  const std::span<const std::string> keys(path);
  if (keys.size() >= 2 && keys[0] == "spec" && in_table(OBJECT_SPEC, keys.subspan(1), stored)) return true;
  // The pod spec a field stands under: the Pod's own, or a template's (…template.spec.…).
  for (std::size_t at = 1; at < keys.size(); ++at) {
    if (keys[at - 1] != "spec") continue;
    const bool pod_spec = at == 1 ? text_at(answer, "kind") == "Pod" : keys[at - 2] == "template";
    if (pod_spec && in_table(POD_SPEC, keys.subspan(at), stored)) return true;
  }
  return false;
}

}  // namespace

bool is_server_default(const json::object& answer, const FieldPath& path, const json::value& stored) {
  FieldPath walked = path;
  return defaulted(answer, walked, stored);
}

}  // namespace watcher::operations
