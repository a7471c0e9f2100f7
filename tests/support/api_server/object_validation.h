#pragma once

// The part of kube-apiserver's validation (pkg/apis/core/validation, pkg/apis/apps/validation)
// that refuses objects no cluster would store and clients are known to send: containers without
// a name or an image, and workloads whose selector is missing or does not select their own pods.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/resource_types.h"

namespace test_api {

// One error of a field (field.Error): the field's path, the error's text (ErrorBody, "Required
// value", "Forbidden: …") and the cause's reason ("FieldValueRequired").
struct FieldError {
  std::string field;
  std::string body;
  std::string type;
};

// errors.NewInvalid: the 422 Invalid of a `type` named `name` with its field errors, one as it
// is in the message, several as a list in brackets.
ApiError invalid_object(const std::vector<FieldError>& errors, const ResourceType& type, std::string_view name);

// The 422 Invalid that refuses `object`, a `type` named `name`, or nothing when it is valid as
// far as checked here.
std::optional<ApiError> validate_object(const boost::json::object& object, const ResourceType& type,
                                        std::string_view name);

}  // namespace test_api
