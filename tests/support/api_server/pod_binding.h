#pragma once

// Binding a pod to a node as kube-apiserver does for POST pods/<name>/binding and POST bindings
// (registry/core/pod/storage: BindingREST.Create, assignPod, setPodHostAndAnnotations): the
// scheduler's one write, which a user can make by hand for a pod no scheduler places.

#include <expected>
#include <optional>
#include <string>

#include <boost/json/object.hpp>

#include "api_server/api_error.h"

namespace test_api {

// The checks of ValidatePodBinding: a target of kind Node (or none) that names the node. kube-apiserver
// hands these field errors on unconverted, so they come as a 500 of unknown reason.
std::optional<ApiError> binding_error(const boost::json::object& binding);

// The pod bound to the binding's node: spec.nodeName set, the binding's annotations merged in and
// the PodScheduled condition true. A pod being deleted, bound already or still gated for
// scheduling is refused (409 on pods/binding), as is one whose uid or resourceVersion is not the
// one the binding names (409 on pods, the storage's preconditions).
std::expected<boost::json::object, ApiError> bound_pod(const boost::json::object& pod,
                                                        const boost::json::object& binding, const std::string& now);

}  // namespace test_api
