#include "app/elements/tiles/network_tiles.h"

#include <optional>

#include "app/elements/tiles/label_selector_text.h"
#include "app/elements/tiles/tile_values.h"
#include "kube/object_fields.h"

namespace elements::tiles {

using values::joined;
using values::text;
using values::text_or;

TileContents from_service(std::span<const TileKind> codes, const kube::Value& service) {
  const auto spec = service["spec"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::ServiceType: return text("Type", text_or(spec["type"], "-"));
      case TileKind::ServiceSelector:
        return values::lines_text("Selector",
                                  text_from_label_selector(kube::LabelSelector{kube::string_map(spec["selector"]), {}}));
      case TileKind::ServiceExternalIp: return text("External IP", joined(spec["externalIPs"], ", "));
      case TileKind::ServiceClusterIp: return text("Cluster IP", joined(spec["clusterIPs"], ", "));
      case TileKind::ServiceSessionAffinity: return text("Session Affinity", text_or(spec["sessionAffinity"], "-"));
      case TileKind::ServiceExternalTrafficPolicy:
        return text("External Traffic Policy", text_or(spec["externalTrafficPolicy"], "-"));
      case TileKind::ServiceInternalTrafficPolicy:
        return text("Internal Traffic Policy", text_or(spec["internalTrafficPolicy"], "-"));
      default: return std::nullopt;
    }
  });
}

TileContents from_ingress(std::span<const TileKind> codes, const kube::Value& ingress) {
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    if (code != TileKind::IngressClass) return std::nullopt;
    return text("Class", text_or(ingress["spec"]["ingressClassName"], "-"));
  });
}

TileContents from_secret(std::span<const TileKind> codes, const kube::Value& secret) {
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    if (code != TileKind::SecretType) return std::nullopt;
    return text("Type", text_or(secret["type"], "-"));
  });
}

}  // namespace elements::tiles
