#pragma once

// kube-apiserver's ValidatePodUpdate (pkg/apis/core/validation): a Pod's spec, once created,
// changes only in its containers' and init containers' images, activeDeadlineSeconds (set, or
// lowered), tolerations (added to), terminationGracePeriodSeconds (to 1 from a negative value)
// and schedulingGates (removed from); while the stored Pod has scheduling gates, also nodeSelector
// (added to) and node affinity (requirements added to its required terms, preferred terms at will).
// Any other change is refused as Forbidden on "spec" with a diff of the whole spec after the
// reason, as upstream writes one.

#include <optional>
#include <string_view>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/resource_types.h"

namespace test_api {

// The 422 Invalid that refuses writing `next` over the stored `current`, a `type` named `name`,
// or nothing when the write may change what it changes. Both are compared as upstream compares
// them, with their defaults.
std::optional<ApiError> validate_update(const boost::json::object& next, const boost::json::object& current,
                                        const ResourceType& type, std::string_view name);

}  // namespace test_api
