#pragma once

// The Kubernetes API resource behind an EntityType: what its watches list and its actions address.

#include <string>
#include <string_view>

namespace entity {

struct ApiResource {
  std::string group;        // "" for the core group
  std::string version;      // "v1", "v1beta1" …
  std::string api_version;  // version alone for the core group, else group "/" version
  std::string kind;         // kind text of the objects ("Pod"; "pod" for pod metrics)
  std::string plural;       // resource name in request paths

  bool operator==(const ApiResource&) const = default;
};

// The resource name guessed from a kind: lower-cased (ASCII only), "es" after s, x, z, ch
// and sh, "ies" for a consonant before a final "y", else "s"; "endpoints" and
// "endpointslices" are their own plural, "podmetrics" and "nodemetrics" give "pods" and
// "nodes". Custom resources use it only when their definition's plural is unknown.
std::string plural_of(std::string_view kind);

}  // namespace entity
