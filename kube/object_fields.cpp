/*
 * Turns the recurring parts of Kubernetes objects into plain structs by reading a Value field by
 * field. Text fields read with string_or(""), flags default to false, and fields whose absence
 * matters stay optional. The results hold string views and Values into the source document rather
 * than copies. container_statuses builds on container_state, and every time field goes through
 * time_field.
 */
#include "kube/object_fields.h"

namespace kube {

// Any non-string value gives nullopt. Otherwise the result is whatever parse_rfc3339 gives for the
// text.
std::optional<Time> time_field(const Value& value) noexcept {
  const auto text = value.string();
  if (!text) return std::nullopt;
  return parse_rfc3339(*text);
}

std::vector<OwnerReference> owner_references(const Value& object) {
  std::vector<OwnerReference> out;
  // Each reference becomes one entry in list order. Missing texts become empty, and missing
  // controller or blockOwnerDeletion flags become false.
  for (const auto& ref : object["metadata"]["ownerReferences"].items()) {
    out.push_back(OwnerReference{
        .api_version = ref["apiVersion"].string_or(""),
        .kind = ref["kind"].string_or(""),
        .name = ref["name"].string_or(""),
        .uid = ref["uid"].string_or(""),
        .controller = ref["controller"].boolean().value_or(false),
        .block_owner_deletion = ref["blockOwnerDeletion"].boolean().value_or(false),
    });
  }
  return out;
}

ObjectReference object_reference(const Value& reference) {
  return ObjectReference{
      .api_version = reference["apiVersion"].string_or(""),
      .kind = reference["kind"].string_or(""),
      .namespace_ = reference["namespace"].string_or(""),
      .name = reference["name"].string_or(""),
      .uid = reference["uid"].string_or(""),
      .field_path = reference["fieldPath"].string_or(""),
  };
}

// Values that are not strings are dropped, not converted. {"a":"x","b":1} gives only ("a","x").
std::vector<std::pair<std::string_view, std::string_view>> string_map(const Value& map) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (const auto& [key, value] : map.members()) {
    if (const auto text = value.string()) out.emplace_back(key, *text);
  }
  return out;
}

std::optional<LabelSelector> label_selector(const Value& selector) {
  // Only a non-object selector gives nullopt. An empty object {} gives a selector with no labels
  // and no expressions.
  if (!selector.is_object()) return std::nullopt;
  LabelSelector out;
  out.match_labels = string_map(selector["matchLabels"]);
  for (const auto& expression : selector["matchExpressions"].items()) {
    // The operator text is kept as received and is not checked against the known operators.
    LabelSelectorRequirement requirement{
        .key = expression["key"].string_or(""), .op = expression["operator"].string_or(""), .values = {}};
    for (const auto& v : expression["values"].items()) {
      // Non-string entries in `values` are skipped.
      if (const auto text = v.string()) requirement.values.push_back(*text);
    }
    out.match_expressions.push_back(std::move(requirement));
  }
  return out;
}

std::vector<Condition> conditions(const Value& status) {
  std::vector<Condition> out;
  for (const auto& c : status["conditions"].items()) {
    // Each of the three times is read on its own, so a condition may carry some times and lack
    // others.
    out.push_back(Condition{
        .type = c["type"].string_or(""),
        .status = c["status"].string_or(""),
        .reason = c["reason"].string_or(""),
        .message = c["message"].string_or(""),
        .last_transition_time = time_field(c["lastTransitionTime"]),
        .last_update_time = time_field(c["lastUpdateTime"]),
        .last_probe_time = time_field(c["lastProbeTime"]),
    });
  }
  return out;
}

std::vector<Container> containers(const Value& pod_spec, std::string_view key) {
  std::vector<Container> out;
  for (const auto& c : pod_spec[key].items()) {
    Container container{
        .name = c["name"].string_or(""),
        .image = c["image"].string_or(""),
        .image_pull_policy = c["imagePullPolicy"].string_or(""),
        .ports = {},
        .restart_policy = c["restartPolicy"].string(),
        .resources = c["resources"],
        .raw = c,
    };
    for (const auto& p : c["ports"].items()) {
      container.ports.push_back(ContainerPort{
          .name = p["name"].string_or(""),
          .protocol = p["protocol"].string_or(""),
          .container_port = p["containerPort"].int32().value_or(0),
          .host_port = p["hostPort"].int32(),
      });
    }
    out.push_back(std::move(container));
  }
  return out;
}

ContainerState container_state(const Value& state) {
  ContainerState out;
  // The first of waiting, running and terminated that is an object decides the kind. A state with
  // none of them keeps Kind::None and all the defaults.
  if (const auto waiting = state["waiting"]; waiting.is_object()) {
    out.kind = ContainerState::Kind::Waiting;
    out.reason = waiting["reason"].string_or("");
    out.message = waiting["message"].string_or("");
  } else if (const auto running = state["running"]; running.is_object()) {
    out.kind = ContainerState::Kind::Running;
    out.started_at = time_field(running["startedAt"]);
  } else if (const auto terminated = state["terminated"]; terminated.is_object()) {
    out.kind = ContainerState::Kind::Terminated;
    out.reason = terminated["reason"].string_or("");
    out.message = terminated["message"].string_or("");
    out.started_at = time_field(terminated["startedAt"]);
    out.finished_at = time_field(terminated["finishedAt"]);
    // A missing exit code reads as 0, while the signal stays optional.
    out.exit_code = terminated["exitCode"].int32().value_or(0);
    out.signal = terminated["signal"].int32();
  }
  return out;
}

std::vector<ContainerStatus> container_statuses(const Value& pod_status, std::string_view key) {
  std::vector<ContainerStatus> out;
  for (const auto& s : pod_status[key].items()) {
    // ready defaults to false, but started stays optional. Both state and lastState go through
    // container_state, so an empty lastState reads as Kind::None.
    out.push_back(ContainerStatus{
        .name = s["name"].string_or(""),
        .image = s["image"].string_or(""),
        .image_id = s["imageID"].string_or(""),
        .container_id = s["containerID"].string_or(""),
        .ready = s["ready"].boolean().value_or(false),
        .started = s["started"].boolean(),
        .restart_count = s["restartCount"].int32().value_or(0),
        .state = container_state(s["state"]),
        .last_state = container_state(s["lastState"]),
    });
  }
  return out;
}

}  // namespace kube
