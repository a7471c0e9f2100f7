#pragma once

// The tiles of Services, Ingresses and Secrets. A Secret's tile reads only its type, never its
// data.

#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"

namespace elements::tiles {

TileContents from_service(std::span<const TileKind> codes, const kube::Value& service);
TileContents from_ingress(std::span<const TileKind> codes, const kube::Value& ingress);
TileContents from_secret(std::span<const TileKind> codes, const kube::Value& secret);

}  // namespace elements::tiles
