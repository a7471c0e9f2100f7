#pragma once

// What kube-apiserver's registry strategies keep from the stored object on an update of the object
// itself, beside its status (which every kind with a status subresource keeps): their
// PrepareForUpdate.

#include <boost/json/object.hpp>

#include "api_server/resource_types.h"

namespace test_api {

// `next`, about to be written over the stored `current`, with what the type's strategy keeps.
void keep_on_update(boost::json::object& next, const boost::json::object& current, const ResourceType& type);

}  // namespace test_api
