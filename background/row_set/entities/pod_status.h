#pragma once

// The status of a pod and of its containers, as the pod table shows them: one State for the pod and
// one entry per container (state, note and ready flag).

#include <optional>
#include <string>

#include "background/row_set/state.h"
#include "kube/object_value.h"

namespace row_set::entities::pod {

// One container of a pod record.
struct Container {
  std::string name;
  State state;
  std::optional<std::string> message;  // only for a waiting container: "reason: message"
  bool ready = false;

  bool operator==(const Container&) const = default;
};

// The State of one core/v1 ContainerState: terminated, running, waiting, in that order; an absent or
// empty state is Unknown. A terminated container is Terminating whatever its reason.
State container_state(const kube::Value& state);

// The entry of one core/v1 ContainerStatus.
Container container_entry(const kube::Value& status);

// The State of a whole core/v1 Pod: a deletion, then the pod's own failure reason (Evicted …), then
// the newest false condition explained by a failing init container or by the first container that is
// not running and ready; without a false condition, the phase.
State pod_status(const kube::Value& pod);

}  // namespace row_set::entities::pod
