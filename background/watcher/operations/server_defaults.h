#pragma once

// The values kube-apiserver sets on a field left out of an object (pkg/apis/apps/v1,
// batch/v1 and core/v1 defaults.go). A field the user deleted comes back with them: the save
// did what was asked, and the user is told which fields came back.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "background/watcher/operations/edit_patch.h"

namespace watcher::operations {

// Whether `stored`, the value at `path` of the server's `answer`, is what the API server sets
// there when the field is left out (a mapping: every field in it is). Paths are matched without
// regard to kind: under the object's spec, and under a pod spec wherever one stands (a Pod's
// spec, a template's spec).
bool is_server_default(const boost::json::object& answer, const FieldPath& path, const boost::json::value& stored);

}  // namespace watcher::operations
