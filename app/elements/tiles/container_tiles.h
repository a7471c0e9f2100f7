#pragma once

// The tiles of one container of a pod: its state, restarts, time since it started and probes,
// read from its entry in the pod's container list and its status (paired by name by the caller; absent when the pod
// reports none for it).

#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace elements::tiles {

// `now` is the clock reading the time since the container started is counted to.
TileContents from_container(std::span<const TileKind> codes, const kube::Value& container, const kube::Value& status,
                            kube::Time now);

}  // namespace elements::tiles
