/*
 * Turns a value into the object a request targets: identity_of yields its id, or nothing when
 * there is none or its name is empty, and object_path_of builds that id's request path from the
 * kind's API resource.
 */
#include "background/watcher/operations/object_target.h"

#include <fmt/format.h>

namespace watcher::operations {

std::optional<entity::EntityId> identity_of(const entity::EntityType& entity_type) {
  auto id = entity_type.extract_id();
  if (!id || id->name.empty()) return std::nullopt;
  return id;
}

std::string object_path_of(const entity::EntityType& entity_type, const entity::EntityId& id,
                           std::string_view subresource) {
  const entity::ApiResource resource = entity_type.kube_api_resource();
  // Any namespace the identity holds is dropped for a cluster-scoped kind.
  const std::string_view namespace_ = entity_type.is_cluster() ? std::string_view() : id.namespace_;
  return kube::object_path(kube::ApiResource{resource.group, resource.version, resource.plural}, namespace_, id.name,
                           subresource);
}

std::string no_identity_message(const entity::EntityType& entity_type) {
  return fmt::format("{} does not name one object", entity_type);
}

}  // namespace watcher::operations
