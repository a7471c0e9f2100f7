#pragma once

// The part of apiextensions-apiserver's validation of a custom resource against its definition's
// schema (pkg/apiserver/validation, ValidateCustomResource and ValidateCustomResourceUpdate over
// kube-openapi's validators) that clients meet when they edit one: a string whose schema names a
// format it does not have. Only `byte` is checked here.

#include <optional>
#include <string_view>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/resource_types.h"

namespace test_api {

// The 422 Invalid that refuses `object`, a custom resource of `type` named `name`, or nothing.
// `current` is the stored object on an update: a value it holds unchanged at the same place is not
// checked again (validation ratcheting, on by default since Kubernetes 1.30).
std::optional<ApiError> validate_custom_resource(const boost::json::object& object, const boost::json::object* current,
                                                 const ResourceType& type, std::string_view name);

}  // namespace test_api
