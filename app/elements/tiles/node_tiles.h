#pragma once

// The tiles of a node: its readiness, system, versions, addresses, roles and taints.

#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"

namespace elements::tiles {

TileContents from_node(std::span<const TileKind> codes, const kube::Value& node);

}  // namespace elements::tiles
