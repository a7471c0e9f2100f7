#pragma once

// apiextensions-apiserver's structural defaulting (pkg/apiserver/schema/defaulting): a custom
// resource's field that its schema gives a default gets it where the object leaves the field out
// (or null), at every depth: under objects, in lists' items and maps' values.

#include <boost/json/fwd.hpp>

#include "api_server/field_schema.h"

namespace test_api {

void set_schema_defaults(boost::json::object& object, const FieldNode& root);

}  // namespace test_api
