#pragma once

// Which kinds a rollout restart acts on: the controllers that roll their pods when the restart
// annotation of their pod template changes (Deployment, DaemonSet, StatefulSet). A ReplicaSet
// ignores the annotation, so it is offered no restart and sent none.

#include "background/entity/entity_type.h"

namespace entity {

// True for those kinds as single objects and as lists.
bool rolls_out_on_restart(const EntityType& kind);

}  // namespace entity
