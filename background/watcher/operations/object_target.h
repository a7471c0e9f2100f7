#pragma once

// Where a cluster operation sends its request: the identity of the object a value names and
// the API path of that object.

#include <optional>
#include <string>
#include <string_view>

#include "background/entity/entity_id.h"
#include "background/entity/entity_type.h"
#include "kube/api_path.h"

namespace watcher::operations {

// The identity of the one object the value names; nothing for a value that names no object
// (a list, a group) or carries an empty name.
std::optional<entity::EntityId> identity_of(const entity::EntityType& entity_type);

// The request path of the named object (or of its subresource): cluster-wide for a
// cluster-scoped kind, else inside the identity's namespace.
std::string object_path_of(const entity::EntityType& entity_type, const entity::EntityId& id,
                           std::string_view subresource = {});

// The message of a command whose value names no object.
std::string no_identity_message(const entity::EntityType& entity_type);

}  // namespace watcher::operations
