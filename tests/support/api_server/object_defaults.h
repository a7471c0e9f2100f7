#pragma once

#include <boost/json/fwd.hpp>

#include "api_server/resource_types.h"

namespace test_api {

// What kube-apiserver makes of a built-in object it decodes on a write (create, update, every
// patch, server-side apply), and so stores: its defaulting functions, as zz_generated.defaults.go
// runs them per kind, with kube-apiserver 1.33's feature gates; a Secret's stringData folded into
// its data; a Service's cluster IP and IP families. `current` is the stored object, null on
// create. Custom resources and read-only kinds are left as they are.
void set_defaults(boost::json::object& object, const ResourceType& type, const boost::json::object* current);

}  // namespace test_api
