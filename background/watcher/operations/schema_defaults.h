#pragma once

// A custom resource's defaults are its definition's: apiextensions-apiserver's structural
// defaulting (pkg/apiserver/schema/defaulting) sets a field's `default` from the version's
// openAPIV3Schema wherever an object leaves the field out, on every write. A field the user
// deleted that comes back with it was saved as asked.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "background/watcher/operations/field_path.h"

namespace watcher::operations {

// Whether `stored`, at `path`, is what `schema` (an openAPIV3Schema) defaults the field to; a
// mapping when every field in it is.
bool is_schema_default(const boost::json::object& schema, const FieldPath& path, const boost::json::value& stored);

}  // namespace watcher::operations
