#pragma once

// The schema a custom resource's definition gives the resource's version, whose defaults the
// API server sets on every write (schema_defaults.h).

#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include "background/entity/entity_type.h"
#include "kube/client.h"

namespace watcher::operations {

// The openAPIV3Schema of a custom resource's version, read from its definition; nothing for
// another kind, or where the definition cannot be read or names no schema for the version.
boost::asio::awaitable<std::optional<boost::json::object>> custom_resource_schema(kube::Client& client,
                                                                                  const entity::EntityType& entity_type);

}  // namespace watcher::operations
