/*
 * Checks a received Kubernetes object against a fixed description, per ApiKind, of the fields it
 * may carry. On first use kinds() builds a tree of Schema nodes, held in the Builder's deque and
 * shared by pointer, so one node such as meta or conditions checks every place it appears.
 * check_object tests apiVersion and kind against the NAMES table, then check walks the simdjson
 * DOM beside the schema, recursing only into Object fields the schema names, Map values and Array
 * items. Keys the schema does not name pass, as do null values; the first mismatch ends the walk
 * with a message carrying its dotted path.
 */
#include "kube/object_schema.h"

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "kube/detail/simdjson_handle.h"
#include "kube/time.h"
#include "log/fatal.h"

namespace kube {

namespace {

// The kinds of value a schema accepts. Object checks only the keys it names and ignores the rest;
// Map checks every member's value against one element schema; Array checks every item against it;
// Any accepts anything, and the scalar kinds are tested in type_fits.
enum class T { Any, String, Int, Bool, Number, Time, Quantity, IntOrString, Object, Map, Array };

// An object is checked in one walk over its members, which marks the fields it has met.
constexpr std::size_t MAX_FIELDS = 64;

// One node of a schema tree. Only an Object uses fields and slots, only a Map or Array uses
// element; the pointers lead to other nodes in the Builder's store, which outlives every check.
struct Schema {
  T type = T::Any;
  std::vector<std::pair<std::string_view, const Schema*>> fields;  // Object
  const Schema* element = nullptr;                                  // Map values, Array items
  // Object: an open-addressed table of the fields by key, each slot a field's index + 1 (0: empty);
  // its size is a power of two, at least twice the number of fields.
  std::vector<std::uint8_t> slots{};

  // Field names are short and differ early, late or in length: three bytes and the length tell
  // them apart well enough for a table this sparse, at a fraction of a full hash's cost.
  static std::size_t hash(std::string_view key) noexcept {
    // An empty key has no first, middle or last byte to read, so it hashes to 0 and probing starts
    // at slot 0.
    if (key.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(key[i])); };
    // Example: for "uid" the length 3 goes to bits 24 and up, "u" to bits 16 to 23, the middle
    // byte at index 3 / 2 = 1, "i", to bits 8 to 15 and "d" to the low byte. Two keys of the same
    // length that agree in these three bytes hash alike and are parted by linear probing.
    const std::size_t mixed = (key.size() << 24) ^ (byte(0) << 16) ^ (byte(key.size() / 2) << 8) ^ byte(key.size() - 1);
    // In a product each bit depends only on the input bits at or below it, so the higher bits are
    // the best mixed; the shift brings bits 32 and up down, and callers mask the result to the
    // table size.
    return (mixed * 0x9E3779B97F4A7C15ULL) >> 32;
  }

  // Builds the slot table once, when make stores an Object schema. Example: meta has 14 fields, so
  // size goes 4, 8, 16, 32 and stops at 32, the first power of two at least 28; a schema with no
  // fields keeps 4 empty slots, so every lookup in it ends at once.
  void index_fields() {
    std::size_t size = 4;
    while (size < 2 * fields.size()) size *= 2;
    slots.assign(size, 0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Linear probing: a taken slot sends the field to the next one, wrapping through the mask.
      // Because at least half the slots stay empty, a free one is always found and every lookup
      // chain ends at an empty slot.
      auto at = hash(fields[i].first) & (size - 1);
      while (slots[at] != 0) at = (at + 1) & (size - 1);
      // Storing index + 1 leaves 0 for empty; with at most MAX_FIELDS = 64 fields the largest
      // stored value is 64, which fits a byte.
      slots[at] = static_cast<std::uint8_t>(i + 1);
    }
  }

  // The index of the field named `key`; absent for a key the schema does not know.
  std::optional<std::size_t> field_index(std::string_view key) const noexcept {
    // Needs a filled slot table, so it is called only on Object schemas, which make has indexed;
    // slots.size() is a power of two, so size - 1 is the mask.
    const auto mask = slots.size() - 1;
    // The walk follows the same probe order index_fields used and stops at the first empty slot,
    // which a key the schema does not know always reaches because the table is at most half full.
    // A key whose start slot holds another field moves on one slot per mismatch.
    for (auto at = hash(key) & mask; slots[at] != 0; at = (at + 1) & mask) {
      const std::size_t i = slots[at] - 1;
      if (fields[i].first == key) return i;
    }
    return std::nullopt;
  }
};

using S = const Schema*;
using Fields = std::initializer_list<std::pair<std::string_view, S>>;

// Every schema lives here for the life of the program; built once, then only read.
class Builder {
  // First member: the schemas below are made into it while the builder is built.
  std::deque<Schema> store_;

 public:
  // Every schema passes through here. An Object with more than MAX_FIELDS fields stops the
  // program, since check records the fields it has met as bits of one 64-bit word; others get
  // their slot table before being stored. push_back on a deque leaves earlier elements where they
  // are, so every pointer handed out stays valid while later schemas are added.
  S make(Schema s) {
    if (s.type == T::Object) {
      if (s.fields.size() > MAX_FIELDS) fatal("an object schema has more fields than its check can mark");
      s.index_fields();
    }
    store_.push_back(std::move(s));
    return &store_.back();
  }
  // Shorthands: obj copies the named fields into a new Object node, map and arr wrap one element
  // schema; each call makes a new node, even for equal contents.
  S obj(Fields fields) { return make(Schema{T::Object, fields, nullptr}); }
  S map(S of) { return make(Schema{T::Map, {}, of}); }
  S arr(S of) { return make(Schema{T::Array, {}, of}); }

  // Leaf schemas shared by every tree that needs them; as members initialized in this order they
  // are made when the Builder is constructed, before build runs, and each exists once per builder.
  const S any = make({T::Any, {}, nullptr});
  const S str = make({T::String, {}, nullptr});
  const S integer = make({T::Int, {}, nullptr});
  const S boolean = make({T::Bool, {}, nullptr});
  const S number = make({T::Number, {}, nullptr});
  const S time = make({T::Time, {}, nullptr});
  const S quantity = make({T::Quantity, {}, nullptr});
  const S int_or_string = make({T::IntOrString, {}, nullptr});
  // An Object with no fields: its members are all unknown keys and are skipped, so any JSON object
  // passes with its contents unchecked.
  const S object = make({T::Object, {}, nullptr});
  // The containers most fields reuse; a string_map fails on its first non-string value, with that
  // value's key as the last step of the path.
  const S strings = arr(str);
  const S string_map = map(str);
  const S quantities = map(quantity);
};

// Holds the top schema for each ApiKind, indexed by the enumerator's value; the size takes
// ApiKind::Event as the last enumerator. An entry build does not set stays null, and check_object
// dereferences it, so each kind needs its set call.
struct Kinds {
  std::array<S, static_cast<std::size_t>(ApiKind::Event) + 1> top{};
};

// Builds the whole forest into b. Each sub-schema is made before the schemas that point to it, and
// pieces used in many places, such as meta, conditions, containers and label_selector, are made
// once and shared, so a change to one of them changes the check for every kind that uses it.
Kinds build(Builder& b) {
  const auto owner_reference = b.obj({{"apiVersion", b.str},
                                      {"kind", b.str},
                                      {"name", b.str},
                                      {"uid", b.str},
                                      {"controller", b.boolean},
                                      {"blockOwnerDeletion", b.boolean}});
  // Checked wherever a metadata field appears, including inside pod and job templates. Its 14
  // fields get a 32-slot table; managedFields entries must be objects but their contents are not
  // looked at.
  const auto meta = b.obj({{"name", b.str},
                           {"generateName", b.str},
                           {"namespace", b.str},
                           {"uid", b.str},
                           {"resourceVersion", b.str},
                           {"generation", b.integer},
                           {"creationTimestamp", b.time},
                           {"deletionTimestamp", b.time},
                           {"deletionGracePeriodSeconds", b.integer},
                           {"labels", b.string_map},
                           {"annotations", b.string_map},
                           {"ownerReferences", b.arr(owner_reference)},
                           {"finalizers", b.strings},
                           {"managedFields", b.arr(b.object)}});
  // Used for Event's involvedObject, EndpointSlice's targetRef, PersistentVolume's claimRef,
  // CronJob's active list and ServiceAccount's secrets.
  const auto object_reference = b.obj({{"apiVersion", b.str},
                                       {"kind", b.str},
                                       {"namespace", b.str},
                                       {"name", b.str},
                                       {"uid", b.str},
                                       {"fieldPath", b.str},
                                       {"resourceVersion", b.str}});
  // Serves the job, Deployment, ReplicaSet, DaemonSet, StatefulSet, PodDisruptionBudget,
  // NetworkPolicy and webhook selectors; ReplicationController's selector is a plain string map
  // instead.
  const auto label_selector = b.obj(
      {{"matchLabels", b.string_map},
       {"matchExpressions", b.arr(b.obj({{"key", b.str}, {"operator", b.str}, {"values", b.strings}}))}});
  // The items of every kind's conditions list; a given list may carry only some of the time
  // fields, and absent ones are simply never met.
  const auto condition = b.obj({{"type", b.str},
                                {"status", b.str},
                                {"reason", b.str},
                                {"message", b.str},
                                {"lastTransitionTime", b.time},
                                {"lastUpdateTime", b.time},
                                {"lastProbeTime", b.time},
                                {"lastHeartbeatTime", b.time}});
  const auto conditions = b.arr(condition);
  // Limits and requests maps of quantities, shared by containers and PersistentVolumeClaim specs.
  const auto resources = b.obj({{"limits", b.quantities}, {"requests", b.quantities}});
  // Probes, security context, envFrom and valueFrom entries are checked only to be objects. A port
  // with a string hostIP passes, while a boolean readOnly elsewhere fails with a path such as
  // spec.containers[0].volumeMounts[1].readOnly when it is not a boolean.
  const auto container = b.obj(
      {{"name", b.str},
       {"image", b.str},
       {"imagePullPolicy", b.str},
       {"restartPolicy", b.str},
       {"command", b.strings},
       {"args", b.strings},
       {"workingDir", b.str},
       {"ports", b.arr(b.obj({{"name", b.str},
                               {"protocol", b.str},
                               {"hostIP", b.str},
                               {"containerPort", b.integer},
                               {"hostPort", b.integer}}))},
       {"resources", resources},
       {"env", b.arr(b.obj({{"name", b.str}, {"value", b.str}, {"valueFrom", b.object}}))},
       {"envFrom", b.arr(b.object)},
       {"volumeMounts",
        b.arr(b.obj({{"name", b.str}, {"mountPath", b.str}, {"subPath", b.str}, {"readOnly", b.boolean}}))},
       {"livenessProbe", b.object},
       {"readinessProbe", b.object},
       {"startupProbe", b.object},
       {"securityContext", b.object}});
  // One array schema serves containers, initContainers and ephemeralContainers alike.
  const auto containers = b.arr(container);
  // Shared by Pod and every pod template; volumes items are checked only for their name, whatever
  // volume source they carry.
  const auto pod_spec = b.obj(
      {{"containers", containers},
       {"initContainers", containers},
       {"ephemeralContainers", containers},
       {"nodeName", b.str},
       {"serviceAccountName", b.str},
       {"restartPolicy", b.str},
       {"priorityClassName", b.str},
       {"schedulerName", b.str},
       {"priority", b.integer},
       {"nodeSelector", b.string_map},
       {"volumes", b.arr(b.obj({{"name", b.str}}))},
       {"tolerations", b.arr(b.obj({{"key", b.str},
                                     {"operator", b.str},
                                     {"value", b.str},
                                     {"effect", b.str},
                                     {"tolerationSeconds", b.integer}}))},
       {"terminationGracePeriodSeconds", b.integer},
       {"hostNetwork", b.boolean},
       {"affinity", b.object}});
  // Serves both state and lastState of every container status list; waiting, running and
  // terminated are checked independently, so any mix of them passes.
  const auto state = b.obj({{"waiting", b.obj({{"reason", b.str}, {"message", b.str}})},
                            {"running", b.obj({{"startedAt", b.time}})},
                            {"terminated", b.obj({{"exitCode", b.integer},
                                                  {"signal", b.integer},
                                                  {"reason", b.str},
                                                  {"message", b.str},
                                                  {"startedAt", b.time},
                                                  {"finishedAt", b.time},
                                                  {"containerID", b.str}})}});
  // One schema for the container, init container and ephemeral container status lists.
  const auto container_statuses = b.arr(b.obj({{"name", b.str},
                                               {"image", b.str},
                                               {"imageID", b.str},
                                               {"containerID", b.str},
                                               {"ready", b.boolean},
                                               {"started", b.boolean},
                                               {"restartCount", b.integer},
                                               {"state", state},
                                               {"lastState", state}}));
  const auto pod_status = b.obj({{"phase", b.str},
                                 {"reason", b.str},
                                 {"message", b.str},
                                 {"podIP", b.str},
                                 {"hostIP", b.str},
                                 {"nominatedNodeName", b.str},
                                 {"qosClass", b.str},
                                 {"startTime", b.time},
                                 {"conditions", conditions},
                                 {"containerStatuses", container_statuses},
                                 {"initContainerStatuses", container_statuses},
                                 {"ephemeralContainerStatuses", container_statuses},
                                 {"podIPs", b.arr(b.obj({{"ip", b.str}}))}});
  // A pod template, used by Deployment, ReplicaSet, DaemonSet, StatefulSet, ReplicationController
  // and, through job_spec, by Job and CronJob.
  const auto template_spec = b.obj({{"metadata", meta}, {"spec", pod_spec}});
  const auto load_balancer =
      b.obj({{"ingress", b.arr(b.obj({{"ip", b.str}, {"hostname", b.str}}))}});
  // Shared by Job's spec and CronJob's jobTemplate.spec.
  const auto job_spec = b.obj({{"parallelism", b.integer},
                               {"completions", b.integer},
                               {"backoffLimit", b.integer},
                               {"activeDeadlineSeconds", b.integer},
                               {"suspend", b.boolean},
                               {"selector", label_selector},
                               {"template", template_spec}});
  // Shared by Role and ClusterRole.
  const auto policy_rules = b.arr(b.obj({{"apiGroups", b.strings},
                                         {"resources", b.strings},
                                         {"verbs", b.strings},
                                         {"resourceNames", b.strings},
                                         {"nonResourceURLs", b.strings}}));
  // Field lists kept as initializer lists so that RoleBinding and ClusterRoleBinding, and the two
  // webhook configurations, each get their own Object node from the same pairs; the sub-schemas
  // inside are made once here and shared.
  const Fields binding_fields = {
      {"metadata", meta},
      {"roleRef", b.obj({{"apiGroup", b.str}, {"kind", b.str}, {"name", b.str}})},
      {"subjects", b.arr(b.obj({{"kind", b.str}, {"name", b.str}, {"namespace", b.str}, {"apiGroup", b.str}}))}};
  const Fields webhook_fields = {
      {"metadata", meta},
      {"webhooks",
       b.arr(b.obj({{"name", b.str},
                    {"admissionReviewVersions", b.strings},
                    {"failurePolicy", b.str},
                    {"sideEffects", b.str},
                    {"matchPolicy", b.str},
                    {"reinvocationPolicy", b.str},
                    {"timeoutSeconds", b.integer},
                    {"clientConfig",
                     b.obj({{"url", b.str},
                            {"caBundle", b.str},
                            {"service", b.obj({{"namespace", b.str}, {"name", b.str}, {"path", b.str}, {"port", b.integer}})}})},
                    {"rules", b.arr(b.obj({{"apiGroups", b.strings},
                                           {"apiVersions", b.strings},
                                           {"operations", b.strings},
                                           {"resources", b.strings},
                                           {"scope", b.str}}))},
                    {"namespaceSelector", label_selector},
                    {"objectSelector", label_selector}}))}};

  // The set lambda writes into k by the kind's enum value, so the order of the set calls below
  // does not matter.
  Kinds k;
  const auto set = [&](ApiKind kind, S schema) { k.top[static_cast<std::size_t>(kind)] = schema; };
  set(ApiKind::Node,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"podCIDR", b.str},
                             {"providerID", b.str},
                             {"unschedulable", b.boolean},
                             {"taints", b.arr(b.obj({{"key", b.str},
                                                     {"value", b.str},
                                                     {"effect", b.str},
                                                     {"timeAdded", b.time}}))}})},
             {"status", b.obj({{"capacity", b.quantities},
                               {"allocatable", b.quantities},
                               {"conditions", conditions},
                               {"phase", b.str},
                               {"addresses", b.arr(b.obj({{"type", b.str}, {"address", b.str}}))},
                               {"nodeInfo", b.obj({{"kubeletVersion", b.str},
                                                   {"osImage", b.str},
                                                   {"kernelVersion", b.str},
                                                   {"containerRuntimeVersion", b.str},
                                                   {"architecture", b.str},
                                                   {"operatingSystem", b.str}})}})}}));
  set(ApiKind::NodeMetrics,
      b.obj({{"metadata", meta}, {"timestamp", b.time}, {"window", b.str}, {"usage", b.quantities}}));
  set(ApiKind::PodMetrics,
      b.obj({{"metadata", meta},
             {"timestamp", b.time},
             {"window", b.str},
             {"containers", b.arr(b.obj({{"name", b.str}, {"usage", b.quantities}}))}}));
  set(ApiKind::Namespace, b.obj({{"metadata", meta},
                                 {"spec", b.obj({{"finalizers", b.strings}})},
                                 {"status", b.obj({{"phase", b.str}, {"conditions", conditions}})}}));
  set(ApiKind::Pod, b.obj({{"metadata", meta}, {"spec", pod_spec}, {"status", pod_status}}));
  set(ApiKind::Deployment, b.obj({{"metadata", meta},
                                  {"spec", b.obj({{"replicas", b.integer},
                                                  {"selector", label_selector},
                                                  {"template", template_spec},
                                                  {"strategy", b.obj({{"type", b.str}})},
                                                  {"paused", b.boolean},
                                                  {"minReadySeconds", b.integer},
                                                  {"revisionHistoryLimit", b.integer}})},
                                  {"status", b.obj({{"replicas", b.integer},
                                                    {"updatedReplicas", b.integer},
                                                    {"readyReplicas", b.integer},
                                                    {"availableReplicas", b.integer},
                                                    {"unavailableReplicas", b.integer},
                                                    {"observedGeneration", b.integer},
                                                    {"conditions", conditions}})}}));
  set(ApiKind::ReplicaSet, b.obj({{"metadata", meta},
                                  {"spec", b.obj({{"replicas", b.integer},
                                                  {"selector", label_selector},
                                                  {"template", template_spec},
                                                  {"minReadySeconds", b.integer}})},
                                  {"status", b.obj({{"replicas", b.integer},
                                                    {"fullyLabeledReplicas", b.integer},
                                                    {"readyReplicas", b.integer},
                                                    {"availableReplicas", b.integer},
                                                    {"observedGeneration", b.integer},
                                                    {"conditions", conditions}})}}));
  set(ApiKind::DaemonSet, b.obj({{"metadata", meta},
                                 {"spec", b.obj({{"selector", label_selector},
                                                 {"template", template_spec},
                                                 {"updateStrategy", b.obj({{"type", b.str}})}})},
                                 {"status", b.obj({{"currentNumberScheduled", b.integer},
                                                   {"numberMisscheduled", b.integer},
                                                   {"desiredNumberScheduled", b.integer},
                                                   {"numberReady", b.integer},
                                                   {"updatedNumberScheduled", b.integer},
                                                   {"numberAvailable", b.integer},
                                                   {"numberUnavailable", b.integer},
                                                   {"observedGeneration", b.integer},
                                                   {"conditions", conditions}})}}));
  set(ApiKind::StatefulSet, b.obj({{"metadata", meta},
                                   {"spec", b.obj({{"replicas", b.integer},
                                                   {"selector", label_selector},
                                                   {"template", template_spec},
                                                   {"serviceName", b.str},
                                                   {"podManagementPolicy", b.str},
                                                   {"updateStrategy", b.obj({{"type", b.str}})}})},
                                   {"status", b.obj({{"replicas", b.integer},
                                                     {"readyReplicas", b.integer},
                                                     {"currentReplicas", b.integer},
                                                     {"updatedReplicas", b.integer},
                                                     {"availableReplicas", b.integer},
                                                     {"currentRevision", b.str},
                                                     {"updateRevision", b.str},
                                                     {"conditions", conditions}})}}));
  set(ApiKind::Job, b.obj({{"metadata", meta},
                           {"spec", job_spec},
                           {"status", b.obj({{"active", b.integer},
                                             {"succeeded", b.integer},
                                             {"failed", b.integer},
                                             {"ready", b.integer},
                                             {"startTime", b.time},
                                             {"completionTime", b.time},
                                             {"conditions", conditions}})}}));
  set(ApiKind::CronJob,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"schedule", b.str},
                             {"timeZone", b.str},
                             {"concurrencyPolicy", b.str},
                             {"suspend", b.boolean},
                             {"startingDeadlineSeconds", b.integer},
                             {"successfulJobsHistoryLimit", b.integer},
                             {"failedJobsHistoryLimit", b.integer},
                             {"jobTemplate", b.obj({{"metadata", meta}, {"spec", job_spec}})}})},
             {"status", b.obj({{"active", b.arr(object_reference)},
                               {"lastScheduleTime", b.time},
                               {"lastSuccessfulTime", b.time}})}}));
  set(ApiKind::ReplicationController, b.obj({{"metadata", meta},
                                             {"spec", b.obj({{"replicas", b.integer},
                                                             {"selector", b.string_map},
                                                             {"template", template_spec}})},
                                             {"status", b.obj({{"replicas", b.integer},
                                                               {"readyReplicas", b.integer},
                                                               {"availableReplicas", b.integer},
                                                               {"conditions", conditions}})}}));
  set(ApiKind::ConfigMap, b.obj({{"metadata", meta},
                                 {"data", b.string_map},
                                 {"binaryData", b.string_map},
                                 {"immutable", b.boolean}}));
  set(ApiKind::Secret, b.obj({{"metadata", meta},
                              {"data", b.string_map},
                              {"stringData", b.string_map},
                              {"type", b.str},
                              {"immutable", b.boolean}}));
  set(ApiKind::ResourceQuota,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"hard", b.quantities}, {"scopes", b.strings}})},
             {"status", b.obj({{"hard", b.quantities}, {"used", b.quantities}})}}));
  set(ApiKind::LimitRange,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"limits", b.arr(b.obj({{"type", b.str},
                                                     {"max", b.quantities},
                                                     {"min", b.quantities},
                                                     {"default", b.quantities},
                                                     {"defaultRequest", b.quantities},
                                                     {"maxLimitRequestRatio", b.quantities}}))}})}}));
  set(ApiKind::PodDisruptionBudget, b.obj({{"metadata", meta},
                                           {"spec", b.obj({{"minAvailable", b.int_or_string},
                                                           {"maxUnavailable", b.int_or_string},
                                                           {"selector", label_selector}})},
                                           {"status", b.obj({{"currentHealthy", b.integer},
                                                             {"desiredHealthy", b.integer},
                                                             {"disruptionsAllowed", b.integer},
                                                             {"expectedPods", b.integer},
                                                             {"conditions", conditions}})}}));
  set(ApiKind::Service, b.obj({{"metadata", meta},
                               {"spec", b.obj({{"type", b.str},
                                               {"clusterIP", b.str},
                                               {"clusterIPs", b.strings},
                                               {"externalIPs", b.strings},
                                               {"externalName", b.str},
                                               {"loadBalancerIP", b.str},
                                               {"sessionAffinity", b.str},
                                               {"selector", b.string_map},
                                               {"ports", b.arr(b.obj({{"name", b.str},
                                                                      {"protocol", b.str},
                                                                      {"appProtocol", b.str},
                                                                      {"port", b.integer},
                                                                      {"targetPort", b.int_or_string},
                                                                      {"nodePort", b.integer}}))}})},
                               {"status", b.obj({{"loadBalancer", load_balancer}})}}));
  set(ApiKind::EndpointSlice,
      b.obj({{"metadata", meta},
             {"addressType", b.str},
             {"endpoints", b.arr(b.obj({{"addresses", b.strings},
                                        {"conditions", b.obj({{"ready", b.boolean},
                                                              {"serving", b.boolean},
                                                              {"terminating", b.boolean}})},
                                        {"hostname", b.str},
                                        {"nodeName", b.str},
                                        {"zone", b.str},
                                        {"targetRef", object_reference}}))},
             {"ports", b.arr(b.obj({{"name", b.str}, {"protocol", b.str}, {"appProtocol", b.str}, {"port", b.integer}}))}}));
  // Made once for both the default backend and every path backend of an Ingress.
  const auto backend = b.obj(
      {{"service", b.obj({{"name", b.str}, {"port", b.obj({{"name", b.str}, {"number", b.integer}})}})},
       {"resource", b.obj({{"apiGroup", b.str}, {"kind", b.str}, {"name", b.str}})}});
  set(ApiKind::Ingress,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"ingressClassName", b.str},
                             {"defaultBackend", backend},
                             {"tls", b.arr(b.obj({{"hosts", b.strings}, {"secretName", b.str}}))},
                             {"rules", b.arr(b.obj({{"host", b.str},
                                                    {"http", b.obj({{"paths", b.arr(b.obj({{"path", b.str},
                                                                                           {"pathType", b.str},
                                                                                           {"backend", backend}}))}})}}))}})},
             {"status", b.obj({{"loadBalancer", load_balancer}})}}));
  set(ApiKind::IngressClass, b.obj({{"metadata", meta},
                                    {"spec", b.obj({{"controller", b.str}, {"parameters", b.object}})}}));
  set(ApiKind::NetworkPolicy, b.obj({{"metadata", meta},
                                     {"spec", b.obj({{"podSelector", label_selector},
                                                     {"policyTypes", b.strings},
                                                     {"ingress", b.arr(b.object)},
                                                     {"egress", b.arr(b.object)}})}}));
  set(ApiKind::PersistentVolume, b.obj({{"metadata", meta},
                                        {"spec", b.obj({{"capacity", b.quantities},
                                                        {"accessModes", b.strings},
                                                        {"persistentVolumeReclaimPolicy", b.str},
                                                        {"storageClassName", b.str},
                                                        {"volumeMode", b.str},
                                                        {"claimRef", object_reference}})},
                                        {"status", b.obj({{"phase", b.str}, {"reason", b.str}, {"message", b.str}})}}));
  set(ApiKind::PersistentVolumeClaim, b.obj({{"metadata", meta},
                                             {"spec", b.obj({{"accessModes", b.strings},
                                                             {"storageClassName", b.str},
                                                             {"volumeName", b.str},
                                                             {"volumeMode", b.str},
                                                             {"resources", resources}})},
                                             {"status", b.obj({{"phase", b.str},
                                                               {"capacity", b.quantities},
                                                               {"accessModes", b.strings},
                                                               {"conditions", conditions}})}}));
  set(ApiKind::VolumeAttachment, b.obj({{"metadata", meta},
                                        {"spec", b.obj({{"attacher", b.str}, {"nodeName", b.str}, {"source", b.object}})},
                                        {"status", b.obj({{"attached", b.boolean}})}}));
  set(ApiKind::StorageClass, b.obj({{"metadata", meta},
                                    {"provisioner", b.str},
                                    {"reclaimPolicy", b.str},
                                    {"volumeBindingMode", b.str},
                                    {"allowVolumeExpansion", b.boolean},
                                    {"parameters", b.string_map}}));
  set(ApiKind::CSIDriver, b.obj({{"metadata", meta}, {"spec", b.object}}));
  set(ApiKind::CSINode,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"drivers", b.arr(b.obj({{"name", b.str}, {"nodeID", b.str}}))}})}}));
  set(ApiKind::ServiceAccount, b.obj({{"metadata", meta},
                                      {"secrets", b.arr(object_reference)},
                                      {"imagePullSecrets", b.arr(b.obj({{"name", b.str}}))},
                                      {"automountServiceAccountToken", b.boolean}}));
  set(ApiKind::Role, b.obj({{"metadata", meta}, {"rules", policy_rules}}));
  set(ApiKind::ClusterRole, b.obj({{"metadata", meta}, {"rules", policy_rules}, {"aggregationRule", b.object}}));
  set(ApiKind::RoleBinding, b.obj(binding_fields));
  set(ApiKind::ClusterRoleBinding, b.obj(binding_fields));
  set(ApiKind::CustomResourceDefinition,
      b.obj({{"metadata", meta},
             {"spec", b.obj({{"group", b.str},
                             {"scope", b.str},
                             {"names", b.obj({{"plural", b.str},
                                              {"singular", b.str},
                                              {"kind", b.str},
                                              {"listKind", b.str},
                                              {"shortNames", b.strings},
                                              {"categories", b.strings}})},
                             {"versions", b.arr(b.obj({{"name", b.str},
                                                       {"served", b.boolean},
                                                       {"storage", b.boolean},
                                                       {"schema", b.object}}))}})},
             {"status", b.obj({{"conditions", conditions}})}}));
  set(ApiKind::PriorityClass, b.obj({{"metadata", meta},
                                     {"value", b.integer},
                                     {"globalDefault", b.boolean},
                                     {"description", b.str},
                                     {"preemptionPolicy", b.str}}));
  set(ApiKind::RuntimeClass,
      b.obj({{"metadata", meta}, {"handler", b.str}, {"overhead", b.object}, {"scheduling", b.object}}));
  set(ApiKind::MutatingWebhookConfiguration, b.obj(webhook_fields));
  set(ApiKind::ValidatingWebhookConfiguration, b.obj(webhook_fields));
  set(ApiKind::Event, b.obj({{"metadata", meta},
                             {"involvedObject", object_reference},
                             {"reason", b.str},
                             {"message", b.str},
                             {"type", b.str},
                             {"action", b.str},
                             {"reportingComponent", b.str},
                             {"reportingInstance", b.str},
                             {"source", b.obj({{"component", b.str}, {"host", b.str}})},
                             {"firstTimestamp", b.time},
                             {"lastTimestamp", b.time},
                             {"eventTime", b.time},
                             {"count", b.integer},
                             {"series", b.obj({{"count", b.integer}, {"lastObservedTime", b.time}})}}));
  // Returned by value; its entries point into b, which must outlive every use of them.
  return k;
}

// Function-local statics are initialized on the first call, once even with concurrent callers;
// builder is constructed before k, since build fills its store. Later calls only return the table.
const Kinds& kinds() {
  // The builder owns every schema the table points to, so it lives as long.
  static Builder builder;
  static const Kinds k = build(builder);
  return k;
}

// The path to the field being checked, as a chain on the stack; text only on failure.
struct Path {
  // The Path of the caller, or nullptr at the object's root.
  const Path* parent;
  std::string_view key;
  // index and is_index describe an array item; key is used only when is_index is false.
  std::size_t index;
  bool is_index;
};

// Renders from the root down by recursion on parent. Example: the chain spec, containers, [1],
// image gives "spec" (no dot, out being empty), then "spec.containers", "spec.containers[1]" and
// "spec.containers[1].image". A null path renders as the empty string.
std::string render(const Path* path) {
  if (!path) return "";
  std::string out = render(path->parent);
  if (path->is_index) {
    out += '[' + std::to_string(path->index) + ']';
  } else {
    if (!out.empty()) out += '.';
    out += path->key;
  }
  return out;
}

// The word placed after "expected" in a failure message; Object and Map share "object" since JSON
// does not tell them apart.
std::string_view expected_name(T type) noexcept {
  switch (type) {
    case T::Any: return "any value";
    case T::String: return "string";
    case T::Int: return "integer";
    case T::Bool: return "boolean";
    case T::Number: return "number";
    case T::Time: return "RFC 3339 time string";
    case T::Quantity: return "quantity";
    case T::IntOrString: return "integer or string";
    case T::Object:
    case T::Map: return "object";
    case T::Array: return "array";
  }
  // Reached only for a value outside the enumerators, since each one returns above.
  return "value";
}

namespace dom = simdjson::dom;

// Any of simdjson's three numeric element types: signed, unsigned or floating.
bool is_number(dom::element_type t) noexcept {
  return t == dom::element_type::INT64 || t == dom::element_type::UINT64 || t == dom::element_type::DOUBLE;
}

// Integer ranges are decided as the readers decide them.
bool type_fits(dom::element v, dom::element_type t, T type) noexcept {
  // The caller reads the element type once and passes it in as t. IntOrString asks
  // detail::value_of for int32() where Int asks for int64().
  switch (type) {
    case T::Any: return true;
    case T::String: return t == dom::element_type::STRING;
    case T::Int: return detail::value_of(v).int64().has_value();
    case T::Bool: return t == dom::element_type::BOOL;
    case T::Number: return is_number(t);
    // The && keeps get_string away from non-strings, so value_unsafe is reached only on a string;
    // the text must then parse as an RFC 3339 time.
    case T::Time: return t == dom::element_type::STRING && parse_rfc3339(v.get_string().value_unsafe()).has_value();
    // A quantity passes as any string or any number; its text is not parsed here.
    case T::Quantity: return t == dom::element_type::STRING || is_number(t);
    case T::IntOrString: return t == dom::element_type::STRING || detail::value_of(v).int32().has_value();
    case T::Object:
    case T::Map: return t == dom::element_type::OBJECT;
    case T::Array: return t == dom::element_type::ARRAY;
  }
  return false;
}

// Walks the parsed document itself: this runs for every field of every object received.
std::expected<void, std::string> check(dom::element v, const Schema& s, const Path* path) {
  // Null passes before any type test, even for Object, Map and Array schemas. Once the type fits,
  // scalar kinds and Any need nothing more, while containers recurse. The first failure returns at
  // once, leaving later members unchecked. Recursion depth follows the schema, not the document:
  // unknown keys, Any and field-less Object nodes are never descended.
  const auto t = v.type();
  // Null is how the API writes an absent optional field.
  if (t == dom::element_type::NULL_VALUE) return {};
  // Example: "paused": "yes" under a Deployment spec fails with "spec.paused: expected boolean".
  if (!type_fits(v, t, s.type)) return std::unexpected(render(path) + ": expected " + std::string(expected_name(s.type)));
  switch (s.type) {
    case T::Object: {
      // Readers take the first of duplicate keys, so only that one is checked.
      std::uint64_t met = 0;
      // value_unsafe is reached only after type_fits confirmed an object.
      const dom::object object = v.get_object().value_unsafe();
      for (const auto member : object) {
        const auto field = s.field_index(member.key);
        // Keys the schema does not name are skipped without looking at their values.
        if (!field) continue;
        const auto bit = std::uint64_t{1} << *field;
        if (met & bit) continue;
        met |= bit;
        // here lives on this frame, and the recursive call ends before the loop moves on, so the
        // chain it points into is always whole.
        const Path here{path, member.key, 0, false};
        if (auto r = check(member.value, *s.fields[*field].second, &here); !r) return r;
      }
      break;
    }
    case T::Map: {
      // Every member of a map is checked, whatever its key, against the single element schema; the
      // key becomes the path step.
      const dom::object object = v.get_object().value_unsafe();
      for (const auto member : object) {
        const Path here{path, member.key, 0, false};
        if (auto r = check(member.value, *s.element, &here); !r) return r;
      }
      break;
    }
    case T::Array: {
      // i numbers items from 0 for the path, as in [0], [1]; the item's key is left empty.
      std::size_t i = 0;
      const dom::array array = v.get_array().value_unsafe();
      for (const auto item : array) {
        const Path here{path, {}, i++, true};
        if (auto r = check(item, *s.element, &here); !r) return r;
      }
      break;
    }
    // Scalars and Any were settled by type_fits.
    default: break;
  }
  return {};
}

// The apiVersion and kind strings a received object of one ApiKind must carry.
struct Names {
  std::string_view api_version;
  std::string_view kind;
};

// Indexed by ApiKind's value, so entries must follow the enumerators' order, which differs from
// the order of build's set calls; a shifted entry would pair a kind with another kind's names.
constexpr std::array<Names, static_cast<std::size_t>(ApiKind::Event) + 1> NAMES{{
    {"v1", "Node"},
    {"metrics.k8s.io/v1beta1", "NodeMetrics"},
    {"v1", "Namespace"},
    {"v1", "Pod"},
    {"metrics.k8s.io/v1beta1", "PodMetrics"},
    {"apps/v1", "Deployment"},
    {"apps/v1", "ReplicaSet"},
    {"apps/v1", "DaemonSet"},
    {"apps/v1", "StatefulSet"},
    {"batch/v1", "Job"},
    {"batch/v1", "CronJob"},
    {"v1", "ReplicationController"},
    {"v1", "ConfigMap"},
    {"v1", "Secret"},
    {"v1", "ResourceQuota"},
    {"v1", "LimitRange"},
    {"policy/v1", "PodDisruptionBudget"},
    {"v1", "Service"},
    {"discovery.k8s.io/v1", "EndpointSlice"},
    {"networking.k8s.io/v1", "Ingress"},
    {"networking.k8s.io/v1", "IngressClass"},
    {"networking.k8s.io/v1", "NetworkPolicy"},
    {"v1", "PersistentVolume"},
    {"v1", "PersistentVolumeClaim"},
    {"storage.k8s.io/v1", "VolumeAttachment"},
    {"storage.k8s.io/v1", "StorageClass"},
    {"storage.k8s.io/v1", "CSIDriver"},
    {"storage.k8s.io/v1", "CSINode"},
    {"v1", "ServiceAccount"},
    {"rbac.authorization.k8s.io/v1", "Role"},
    {"rbac.authorization.k8s.io/v1", "RoleBinding"},
    {"rbac.authorization.k8s.io/v1", "ClusterRole"},
    {"rbac.authorization.k8s.io/v1", "ClusterRoleBinding"},
    {"apiextensions.k8s.io/v1", "CustomResourceDefinition"},
    {"scheduling.k8s.io/v1", "PriorityClass"},
    {"node.k8s.io/v1", "RuntimeClass"},
    {"admissionregistration.k8s.io/v1", "MutatingWebhookConfiguration"},
    {"admissionregistration.k8s.io/v1", "ValidatingWebhookConfiguration"},
    {"v1", "Event"},
}};

}  // namespace

// Indexes NAMES directly, with no bounds test; kind must be one of the enumerators.
std::string_view api_version_of(ApiKind kind) noexcept { return NAMES[static_cast<std::size_t>(kind)].api_version; }
std::string_view kind_name_of(ApiKind kind) noexcept { return NAMES[static_cast<std::size_t>(kind)].kind; }

std::expected<void, std::string> check_object(const Value& object, ApiKind kind) {
  // Only a JSON object can be checked; anything else fails with a fixed message before the schema
  // is fetched.
  if (!object.is_object()) return std::unexpected(std::string("object: expected object"));
  const auto& names = NAMES[static_cast<std::size_t>(kind)];
  // Missing or null apiVersion and kind pass; present ones must be strings equal to the table's
  // text. Example: a Pod with apiVersion "apps/v1" fails with "apiVersion: expected v1".
  const auto check_name = [&](std::string_view field, std::string_view expected) -> std::expected<void, std::string> {
    const auto value = object[field];
    if (!value.exists() || value.is_null()) return {};
    const auto text = value.string();
    if (!text) return std::unexpected(std::string(field) + ": expected string");
    if (*text != expected) return std::unexpected(std::string(field) + ": expected " + std::string(expected));
    return {};
  };
  // apiVersion is checked before kind, so an object wrong in both reports apiVersion.
  if (auto r = check_name("apiVersion", names.api_version); !r) return r;
  if (auto r = check_name("kind", names.kind); !r) return r;
  // The walk starts at the element under object with a null path, so failures read like
  // "metadata.uid: expected string"; kinds() builds the tables on the first call.
  return check(detail::element_of(object), *kinds().top[static_cast<std::size_t>(kind)], nullptr);
}

}  // namespace kube
