#pragma once

// The values kube-apiserver sets on a field left out of an object of a built-in kind: the
// SetDefaults_* functions of pkg/apis/{apps,batch,core,networking,rbac,policy,scheduling,storage}/v1
// and of apiextensions-apiserver's apiextensions/v1 (defaults.go, and the declarative defaults
// zz_generated.defaults.go runs beside them) with
// kube-apiserver 1.33's feature gates. A field the user deleted comes back with them: the save
// did what was asked, and the user is told which fields came back.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "background/watcher/operations/edit_patch.h"

namespace watcher::operations {

// Whether `stored`, the value at `path` of the server's `answer`, is what the API server sets
// there when the field is left out of an object of the answer's kind (its apiVersion and kind);
// a mapping when every field in it is. A custom resource has none: what its server keeps is not
// known to be a default.
bool is_server_default(const boost::json::object& answer, const FieldPath& path, const boost::json::value& stored);

}  // namespace watcher::operations
