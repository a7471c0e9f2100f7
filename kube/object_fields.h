#pragma once

// Typed readers of the structures that recur across kinds: owner and object references,
// label selectors, conditions, containers and their statuses. They read a Value and
// never fail: a missing or mistyped field reads as its empty default. The texts are
// views into the value's document and live as long as it does.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kube/object_value.h"
#include "kube/time.h"

namespace kube {

struct OwnerReference {
  std::string_view api_version;
  std::string_view kind;
  std::string_view name;
  std::string_view uid;
  bool controller = false;
  bool block_owner_deletion = false;
};
// `metadata.ownerReferences` of an object.
std::vector<OwnerReference> owner_references(const Value& object);

// core/v1 ObjectReference (an event's involvedObject, a binding's subject …).
struct ObjectReference {
  std::string_view api_version;
  std::string_view kind;
  std::string_view namespace_;
  std::string_view name;
  std::string_view uid;
  std::string_view field_path;
};
ObjectReference object_reference(const Value& reference);

struct LabelSelectorRequirement {
  std::string_view key;
  std::string_view op;  // In, NotIn, Exists, DoesNotExist
  std::vector<std::string_view> values;
};
struct LabelSelector {
  std::vector<std::pair<std::string_view, std::string_view>> match_labels;
  std::vector<LabelSelectorRequirement> match_expressions;
};
// meta/v1 LabelSelector; nullopt for an absent or null selector (which selects nothing).
std::optional<LabelSelector> label_selector(const Value& selector);
// A plain map selector (a Service's or ReplicationController's spec.selector).
std::vector<std::pair<std::string_view, std::string_view>> string_map(const Value& map);

struct Condition {
  std::string_view type;
  std::string_view status;
  std::string_view reason;
  std::string_view message;
  std::optional<Time> last_transition_time;
  std::optional<Time> last_update_time;
  std::optional<Time> last_probe_time;
};
// The conditions of a status (`status.conditions`), given the status value.
std::vector<Condition> conditions(const Value& status);

struct ContainerPort {
  std::string_view name;
  std::string_view protocol;
  std::int32_t container_port = 0;
  std::optional<std::int32_t> host_port;
};
struct Container {
  std::string_view name;
  std::string_view image;
  std::string_view image_pull_policy;
  std::vector<ContainerPort> ports;
  std::optional<std::string_view> restart_policy;  // "Always" marks a sidecar init container
  Value resources;                                 // requests and limits, quantities as received
  Value raw;                                       // the whole container
};
// `spec.containers` or `spec.initContainers` (pass the key) of a pod spec.
std::vector<Container> containers(const Value& pod_spec, std::string_view key = "containers");

struct ContainerState {
  enum class Kind { None, Waiting, Running, Terminated };
  Kind kind = Kind::None;
  std::string_view reason;
  std::string_view message;
  std::optional<Time> started_at;
  std::optional<Time> finished_at;
  std::int32_t exit_code = 0;
  std::optional<std::int32_t> signal;
};
ContainerState container_state(const Value& state);

struct ContainerStatus {
  std::string_view name;
  std::string_view image;
  std::string_view image_id;
  std::string_view container_id;
  bool ready = false;
  std::optional<bool> started;
  std::int32_t restart_count = 0;
  ContainerState state;
  ContainerState last_state;
};
// `status.containerStatuses`, `status.initContainerStatuses` … (pass the key) of a pod status.
std::vector<ContainerStatus> container_statuses(const Value& pod_status, std::string_view key = "containerStatuses");

// A time field: nullopt when absent or not an RFC 3339 text.
std::optional<Time> time_field(const Value& value) noexcept;

}  // namespace kube
