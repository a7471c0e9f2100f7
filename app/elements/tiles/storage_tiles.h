#pragma once

// The tiles of PersistentVolumes and PersistentVolumeClaims: the link between a volume and its
// claim, and their storage settings. The two share codes but read some of them from different
// fields, and each serves only part of the range.

#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"

namespace elements::tiles {

TileContents from_persistent_volume(std::span<const TileKind> codes, const kube::Value& volume);
TileContents from_persistent_volume_claims(std::span<const TileKind> codes, const kube::Value& claim);

}  // namespace elements::tiles
