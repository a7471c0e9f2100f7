#include "app/elements/tiles/storage_tiles.h"

#include <optional>
#include <string>

#include "app/elements/tiles/tile_values.h"
#include "background/entity/entity_type.h"
#include "kube/object_fields.h"

namespace elements::tiles {

namespace {

using values::text;
using values::text_or;

// The volume is opened by its name: its uid is not looked up.
constexpr const char* NIL_UID = "00000000-0000-0000-0000-000000000000";

std::string storage(const kube::Value& quantities) { return text_or(quantities["storage"], ""); }

// The codes both kinds serve with the same rule.
std::optional<TileTypeView> shared_tile(TileKind code, const kube::Value& spec, const kube::Value& status) {
  switch (code) {
    case TileKind::StoragePhase: return text("Phase", text_or(status["phase"], ""));
    case TileKind::StorageAccessMode: return text("Access Mode", values::joined(spec["accessModes"], " "));
    case TileKind::StorageVolumeMode: return text("Volume Mode", text_or(spec["volumeMode"], ""));
    case TileKind::StorageClassName: return text("Storage Class", text_or(spec["storageClassName"], ""));
    default: return std::nullopt;
  }
}

}  // namespace

TileContents from_persistent_volume(std::span<const TileKind> codes, const kube::Value& volume) {
  const auto spec = volume["spec"];
  const auto status = volume["status"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::StorageClaim:
        return TileTypeView{
            TileTypeView::Link{"Claim", entity::EntityType::from(kube::object_reference(spec["claimRef"]))}};
      case TileKind::StorageCapacity: return text("Capacity", storage(spec["capacity"]));
      case TileKind::StorageReclaimPolicy:
        return text("Reclaim Policy", text_or(spec["persistentVolumeReclaimPolicy"], ""));
      default: return shared_tile(code, spec, status);
    }
  });
}

TileContents from_persistent_volume_claims(std::span<const TileKind> codes, const kube::Value& claim) {
  const auto spec = claim["spec"];
  const auto status = claim["status"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::StorageVolume:
        return TileTypeView{TileTypeView::Link{
            "Volume", entity::EntityType::PersistentVolume{NIL_UID, std::string(spec["volumeName"].string_or(""))}}};
      case TileKind::StorageCapacity: return text("Capacity", storage(status["capacity"]));
      case TileKind::StorageRequested: return text("Requested", storage(spec["resources"]["requests"]));
      case TileKind::StorageReclaimPolicy: return std::nullopt;
      default: return shared_tile(code, spec, status);
    }
  });
}

}  // namespace elements::tiles
