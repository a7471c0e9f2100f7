#pragma once

#include <boost/json/fwd.hpp>

#include "api_server/resource_types.h"

namespace test_api {

// What kube-apiserver makes of an object it decodes on a write (create, update, every patch,
// server-side apply), and so stores: for a built-in kind its defaulting functions, as
// zz_generated.defaults.go runs them per kind, with kube-apiserver 1.33's feature gates; a
// Secret's stringData folded into its data; a Service's cluster IP and IP families. For a custom
// resource the defaults of its schema. `current` is the stored object, null on create. Read-only
// kinds are left as they are.
void set_defaults(boost::json::object& object, const ResourceType& type, const boost::json::object* current);

}  // namespace test_api
