/*
 * Applies the API server's defaults to Deployments, ReplicaSets, StatefulSets, DaemonSets, Jobs,
 * CronJobs and ReplicationControllers, each in place on its JSON object. Every public function
 * finds the object's `spec`, returns untouched when it has none, fills the kind's own fields, and
 * ends with the pod template's defaults from pod_defaults. The helpers in the anonymous namespace
 * are shared among kinds: the strategy defaults serve Deployments and DaemonSets, the label copy
 * serves Jobs and ReplicationControllers, and the pod failure policy defaults serve Jobs and
 * CronJob job templates. The order of steps inside a function matters where a later default tests
 * for a field an earlier one may add.
 */
#include "api_server/workload_defaults.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/pod_defaults.h"

namespace test_api {
namespace json = boost::json;
namespace {

json::object* spec_of(json::object& object) { return object_at(object, "spec"); }

void set_template_defaults(json::object& spec) {
  if (json::object* pod_template = object_at(spec, "template")) set_pod_template_defaults(*pod_template);
}

bool is_text(const json::object& object, std::string_view key, std::string_view text) {
  const json::value* v = object.if_contains(key);
  // True only for a string equal to `text`; a missing key or a non-string value is false.
  return v != nullptr && v->is_string() && v->get_string() == text;
}

bool empty_map(const json::object& object, std::string_view key) {
  const json::value* v = object.if_contains(key);
  return absent(object, key) || (v->is_object() && v->get_object().empty());
}

// A Deployment's and a DaemonSet's strategy: a rolling update unless another type is named, with
// its bounds where none are given.
void set_rolling_update_defaults(json::object& spec, std::string_view key, json::value max_unavailable,
                                 json::value max_surge) {
  // The type is defaulted first, so the bounds below go only to a rolling update: an explicit
  // "OnDelete" strategy keeps no rollingUpdate bounds.
  json::object* strategy = object_made(spec, key);
  if (strategy == nullptr) return;
  default_unset(*strategy, "type", "RollingUpdate");
  if (!is_text(*strategy, "type", "RollingUpdate")) return;
  if (json::object* rolling = object_made(*strategy, "rollingUpdate")) {
    default_to(*rolling, "maxUnavailable", std::move(max_unavailable));
    default_to(*rolling, "maxSurge", std::move(max_surge));
  }
}

// The template's labels become the object's when it has none (SetDefaults_Job,
// SetDefaults_ReplicationController).
void labels_from_template(json::object& object, const json::value& labels) {
  json::object* meta = object_made(object, "metadata");
  // The template's labels are copied only when the object's own labels are missing or an empty
  // map; any label already set keeps all of them.
  if (meta != nullptr && empty_map(*meta, "labels")) (*meta)["labels"] = labels;
}

const json::value* template_labels(json::object& spec) {
  json::object* pod_template = object_at(spec, "template");
  json::object* meta = pod_template != nullptr ? object_at(*pod_template, "metadata") : nullptr;
  const json::value* labels = meta != nullptr ? meta->if_contains("labels") : nullptr;
  // Only a non-empty labels object counts, so an empty template map copies nothing to the object
  // or selector.
  return labels != nullptr && labels->is_object() && !labels->get_object().empty() ? labels : nullptr;
}

// SetDefaults_PodFailurePolicyOnPodConditionsPattern, for a Job's spec and a CronJob's jobTemplate.
void set_pod_failure_policy_defaults(json::object& job_spec) {
  json::object* policy = object_at(job_spec, "podFailurePolicy");
  if (policy == nullptr) return;
  for_each_object(*policy, "rules", [](json::object& rule) {
    for_each_object(rule, "onPodConditions", [](json::object& pattern) { default_unset(pattern, "status", "True"); });
  });
}

}  // namespace

// As SetDefaults_Deployment does.
void set_deployment_defaults(json::object& deployment) {
  json::object* spec = spec_of(deployment);
  if (spec == nullptr) return;
  default_to(*spec, "replicas", 1);
  // Both bounds are the string "25%", not a number; the DaemonSet passes the integers 1 and 0
  // instead.
  set_rolling_update_defaults(*spec, "strategy", "25%", "25%");
  default_to(*spec, "revisionHistoryLimit", 10);
  default_to(*spec, "progressDeadlineSeconds", 600);
  set_template_defaults(*spec);
}

// As SetDefaults_ReplicaSet does.
void set_replica_set_defaults(json::object& replica_set) {
  json::object* spec = spec_of(replica_set);
  if (spec == nullptr) return;
  default_to(*spec, "replicas", 1);
  set_template_defaults(*spec);
}

// As SetDefaults_StatefulSet does, with StatefulSetAutoDeletePVC on (its default since 1.27); its
// claim templates are defaulted as claims.
void set_stateful_set_defaults(json::object& stateful_set) {
  json::object* spec = spec_of(stateful_set);
  if (spec == nullptr) return;
  default_unset(*spec, "podManagementPolicy", "OrderedReady");
  if (json::object* strategy = object_made(*spec, "updateStrategy")) {
    // Only a strategy with no type gets "RollingUpdate" together with an empty rollingUpdate
    // object; an explicit "RollingUpdate" without that object gets no partition, because the
    // lookup below finds nothing.
    if (unset(*strategy, "type")) {
      (*strategy)["type"] = "RollingUpdate";
      default_to(*strategy, "rollingUpdate", json::object());
    }
    json::object* rolling = object_at(*strategy, "rollingUpdate");
    if (rolling != nullptr && is_text(*strategy, "type", "RollingUpdate")) default_to(*rolling, "partition", 0);
  }
  if (json::object* retention = object_made(*spec, "persistentVolumeClaimRetentionPolicy")) {
    default_unset(*retention, "whenDeleted", "Retain");
    default_unset(*retention, "whenScaled", "Retain");
  }
  default_to(*spec, "replicas", 1);
  default_to(*spec, "revisionHistoryLimit", 10);
  set_template_defaults(*spec);
  // Each claim template is defaulted as a claim by the volume defaults, after the pod template.
  for_each_object(*spec, "volumeClaimTemplates", set_claim_template_defaults);
}

// As SetDefaults_DaemonSet does.
void set_daemon_set_defaults(json::object& daemon_set) {
  json::object* spec = spec_of(daemon_set);
  if (spec == nullptr) return;
  set_rolling_update_defaults(*spec, "updateStrategy", 1, 0);
  default_to(*spec, "revisionHistoryLimit", 10);
  set_template_defaults(*spec);
}

// As SetDefaults_Job does in kube-apiserver 1.33 (JobPodReplacementPolicy on; manualSelector is
// defaulted since 1.29).
void set_job_defaults(json::object& job) {
  json::object* spec = spec_of(job);
  if (spec == nullptr) return;
  // Read before parallelism is defaulted: completions becomes 1 only when both fields were absent.
  // A spec with parallelism 3 and no completions keeps completions unset.
  if (absent(*spec, "completions") && absent(*spec, "parallelism")) (*spec)["completions"] = 1;
  default_to(*spec, "parallelism", 1);
  // With backoffLimitPerIndex present the limit is the int32 maximum, 2147483647; otherwise it is
  // 6.
  default_to(*spec, "backoffLimit", absent(*spec, "backoffLimitPerIndex") ? 6 : std::numeric_limits<std::int32_t>::max());
  // The job's labels come from its template before the template itself is defaulted.
  if (const json::value* labels = template_labels(*spec)) labels_from_template(job, *labels);
  default_to(*spec, "completionMode", "NonIndexed");
  default_to(*spec, "suspend", false);
  // The policy depends on whether a podFailurePolicy was given: "Failed" with one,
  // "TerminatingOrFailed" without.
  default_to(*spec, "podReplacementPolicy", absent(*spec, "podFailurePolicy") ? "TerminatingOrFailed" : "Failed");
  set_pod_failure_policy_defaults(*spec);
  default_to(*spec, "manualSelector", false);
  set_template_defaults(*spec);
}

// As SetDefaults_CronJob does; the Job of its template gets its pod template's defaults but not
// SetDefaults_Job, which is for Jobs.
void set_cron_job_defaults(json::object& cron_job) {
  json::object* spec = spec_of(cron_job);
  if (spec == nullptr) return;
  default_unset(*spec, "concurrencyPolicy", "Allow");
  default_to(*spec, "suspend", false);
  default_to(*spec, "successfulJobsHistoryLimit", 3);
  default_to(*spec, "failedJobsHistoryLimit", 1);
  json::object* job_template = object_at(*spec, "jobTemplate");
  if (job_template == nullptr) return;
  add_null_creation_timestamp(*job_template);
  if (json::object* job_spec = object_at(*job_template, "spec")) {
    // The Job of the template gets only the condition patterns' status and its pod template's
    // defaults.
    set_pod_failure_policy_defaults(*job_spec);
    set_template_defaults(*job_spec);
  }
}

// As SetDefaults_ReplicationController does: the template's labels are the selector and the
// labels where those are empty.
void set_replication_controller_defaults(json::object& controller) {
  json::object* spec = spec_of(controller);
  if (spec == nullptr) return;
  if (const json::value* labels = template_labels(*spec)) {
    // The selector is taken from the template labels only when it is missing or empty, before the
    // controller's own labels are filled the same way.
    if (empty_map(*spec, "selector")) (*spec)["selector"] = *labels;
    labels_from_template(controller, *labels);
  }
  default_to(*spec, "replicas", 1);
  set_template_defaults(*spec);
}

}  // namespace test_api
