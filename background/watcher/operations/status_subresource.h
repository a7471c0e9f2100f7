#pragma once

// Whether a write of an object itself changes its status. Kinds that keep their status to a
// status subresource (every built-in kind with a status, a custom resource whose definition
// declares one at the version) ignore the status of a write; a custom resource without one
// stores it as written, so there the status is a field like any other.

#include <boost/asio/awaitable.hpp>

#include "background/entity/entity_type.h"
#include "kube/client.h"

namespace watcher::operations {

enum class StatusOnWrite {
  Ignored,  // the status is written through its subresource only
  Stored,   // a write of the object stores its status as written
};

// For a custom resource, read from the API's discovery of its group and version, where a
// status subresource is listed as "<plural>/status". Where discovery cannot tell, Stored: the
// status then counts as the other fields do, so nothing is overwritten on a guess.
boost::asio::awaitable<StatusOnWrite> status_on_write(kube::Client& client, const entity::EntityType& entity_type);

}  // namespace watcher::operations
