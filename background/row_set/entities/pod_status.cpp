#include "background/row_set/entities/pod_status.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "kube/object_fields.h"
#include "kube/time.h"

namespace row_set::entities::pod {

namespace {

// A waiting container: its reason as the word, "Waiting" without one; a crash loop or a bad image
// name is a failure, anything else (ContainerCreating, ImagePullBackOff …) still pending.
State waiting_state(const kube::Value& waiting) {
  const auto reason = waiting["reason"].string();
  if (!reason) return State::pending("Waiting");
  if (*reason == "CrashLoopBackOff" || *reason == "InvalidImageName") return State::failed(std::string(*reason));
  return State::pending(std::string(*reason));
}

std::string text_or_empty(const kube::Value& value) { return std::string(value.string_or("")); }

// The newest condition whose status is "False"; conditions without a transition time come after
// every timed one, and among equal times the first in the object wins.
struct FalseConditions {
  kube::Value newest;
  bool initialized_false = false;
};

FalseConditions false_conditions(const kube::Value& status) {
  FalseConditions found;
  std::optional<kube::Time> newest_time;
  for (const auto condition : status["conditions"].items()) {
    if (condition["status"].string() != "False") continue;
    if (condition["type"].string() == "Initialized") found.initialized_false = true;
    const auto time = kube::time_field(condition["lastTransitionTime"]);
    if (!found.newest.exists() || (time && (!newest_time || *time > *newest_time))) {
      found.newest = condition;
      newest_time = time;
    }
  }
  return found;
}

// The first init container that keeps the pod from initialising and says why: one that failed, or
// one waiting for a reason of its own; the word as `kubectl get pods` prints it ("Init:…").
std::optional<State> init_failure(const kube::Value& status) {
  for (const auto container : status["initContainerStatuses"].items()) {
    const auto state = container["state"];
    if (const auto terminated = state["terminated"]; terminated.is_object()) {
      const auto exit_code = terminated["exitCode"].int64().value_or(0);
      if (exit_code == 0) continue;
      const auto reason = terminated["reason"].string_or("");
      if (!reason.empty()) return State::failed(fmt::format("Init:{}", reason));
      if (const auto signal = terminated["signal"].int64(); signal && *signal != 0) {
        return State::failed(fmt::format("Init:Signal:{}", *signal));
      }
      return State::failed(fmt::format("Init:ExitCode:{}", exit_code));
    }
    // A running init container (a sidecar, or one still at work) does not explain a failure.
    if (state["running"].is_object()) continue;
    if (const auto waiting = state["waiting"]; waiting.is_object()) {
      const auto reason = waiting["reason"].string_or("");
      if (reason.empty() || reason == "PodInitializing") return std::nullopt;
      auto word = fmt::format("Init:{}", reason);
      if (reason == "CrashLoopBackOff" || reason == "InvalidImageName") return State::failed(std::move(word));
      return State::pending(std::move(word));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The container that explains a false condition: the first that is not both running and ready,
// else the first with a state; absent when no container reports a state.
kube::Value explaining_container(const kube::Value& status) {
  kube::Value first_with_state;
  for (const auto container : status["containerStatuses"].items()) {
    const auto state = container["state"];
    if (!state.is_object()) continue;
    if (!first_with_state.exists()) first_with_state = container;
    const bool running = !state["terminated"].is_object() && state["running"].is_object();
    const bool ready = container["ready"].boolean().value_or(false);
    if (!(running && ready)) return container;
  }
  return first_with_state;
}

}  // namespace

State container_state(const kube::Value& state) {
  if (const auto terminated = state["terminated"]; terminated.is_object()) {
    const auto reason = terminated["reason"].string();
    return State::terminating(reason ? std::optional<std::string>(*reason) : std::nullopt);
  }
  if (state["running"].is_object()) return State::running();
  if (const auto waiting = state["waiting"]; waiting.is_object()) return waiting_state(waiting);
  return State::unknown();
}

Container container_entry(const kube::Value& status) {
  Container entry;
  entry.name = text_or_empty(status["name"]);
  const auto state = status["state"];
  entry.state = pod::container_state(state);
  if (const auto waiting = state["waiting"]; waiting.is_object()) {
    entry.message = fmt::format("{}: {}", waiting["reason"].string_or("reason"), waiting["message"].string_or(""));
  }
  entry.ready = status["ready"].boolean().value_or(false);
  return entry;
}

State pod_status(const kube::Value& pod) {
  if (const auto grace = pod["metadata"]["deletionGracePeriodSeconds"]; grace.exists() && !grace.is_null()) {
    if (grace.int64() == 0) return State::terminating("Terminated");
    return State::terminating();
  }
  const auto status = pod["status"];
  if (!status.is_object()) return State::unknown();
  // The kubelet or the eviction manager gave the pod up (Evicted, NodeLost …).
  if (const auto reason = status["reason"].string_or(""); !reason.empty()) return State::failed(std::string(reason));

  const auto conditions = false_conditions(status);
  if (!conditions.newest.exists()) return State::from(text_or_empty(status["phase"]));
  const auto& condition = conditions.newest;

  if (conditions.initialized_false) {
    if (auto init = init_failure(status)) return std::move(*init);
  }

  const auto container = explaining_container(status);
  if (!container.exists()) return State::failed(text_or_empty(condition["reason"]));

  const auto state = container["state"];
  if (const auto terminated = state["terminated"]; terminated.is_object()) {
    auto reason = text_or_empty(terminated["reason"]);
    if (reason.empty() || reason == "Completed" || reason == "Error") return State::from(std::move(reason));
    // OOMKilled, ContainerCannotRun, DeadlineExceeded …: the container failed.
    return State::failed(std::move(reason));
  }
  if (state["running"].is_object()) return State::running();
  if (const auto waiting = state["waiting"]; waiting.is_object()) return waiting_state(waiting);
  return State::from(text_or_empty(condition["reason"]));
}

}  // namespace row_set::entities::pod
