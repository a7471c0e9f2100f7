#pragma once

// The tile builder of each object kind, chosen by the variant of the copy a row receives. A
// builder is a pure function of the code list and the object (and, for values that count time,
// the clock reading it is given): one record per code it serves, in code-list order; codes it
// does not serve give nothing.

#include <optional>
#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "background/entity/entity.h"
#include "kube/time.h"

namespace elements::tiles {

// The records of the builder for the copy's kind; nullopt for a kind that has no builder (the
// row then stays as it is). A node is served with or without its metrics.
std::optional<TileContents> build_tiles(std::span<const TileKind> codes, const entity::Entity& copy, kube::Time now);

}  // namespace elements::tiles
