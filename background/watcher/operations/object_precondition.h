#pragma once

// The object the user saw. The interface names objects by uid, the API by namespace and name:
// writes carry the uid as a precondition, so that an object deleted and created again under
// the same name while a sheet was open is not the one hit. The server refuses such a write,
// and that refusal reads "the object changed".

#include <optional>
#include <string>
#include <string_view>

#include "background/entity/entity_id.h"
#include "kube/api_error.h"

namespace watcher::operations {

// The identity's uid as text; nothing when the value carries none (the precondition is then
// left out and the write goes by name alone).
std::optional<std::string> uid_precondition(const entity::EntityId& id);

// `{"metadata":{"uid":…},` to open a merge patch that carries the uid, or `{` without one.
std::string patch_opening(const std::optional<std::string>& uid);

// Whether the server refused the write because the object under the name is no longer the one
// the uid names: a failed uid precondition (409) or, for a patch, the uid it may not change
// (422 whose details.causes name the field metadata.uid).
bool object_changed(const kube::ApiError& error);

// What the user is told of a write refused for that reason.
std::string object_changed_message(std::string_view name);

// Whether the server has no object under the name: 404 NotFound naming it
// (`configmaps "cm" not found`, apiserver's errors.NewNotFound).
bool object_deleted(const kube::ApiError& error, std::string_view name);

// What the user is told of a save of an object deleted since it was shown.
std::string object_deleted_message(std::string_view name);

// The message of a failed write: object_changed_message for a replaced object, else the error's
// own text.
std::string failure_message(const kube::ApiError& error, std::string_view name);

}  // namespace watcher::operations
