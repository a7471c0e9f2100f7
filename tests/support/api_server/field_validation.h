#pragma once

// Field validation as kube-apiserver (1.27+) does it on create, update and patch: a field the
// decoder does not know is dropped; fieldValidation=Warn (the default) reports each in a Warning
// header, Strict refuses the write, Ignore says nothing.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/field_schema.h"

namespace test_api {

enum class FieldValidation { Ignore, Warn, Strict };

// The request's ?fieldValidation= as kube-apiserver checks it (ValidateFieldValidation): empty
// is Warn; another value than the three is refused with a 422 on the options of the verb
// ("CreateOptions", "UpdateOptions", "PatchOptions").
std::expected<FieldValidation, ApiError> read_field_validation(std::string_view value, std::string_view options_kind);

// How a dropped field's path is written: as the strict decoder and the pruning of custom
// resources write it ("spec.containers[0].imagee"), or as server-side apply's typed conversion
// does (".spec.containers[name=\"web\"].imagee").
enum class PathStyle { Decoder, Apply };

// The path element of a list item: "[0]", or in apply's style "[name=\"web\"]" for an item
// with a name, as structured-merge-diff writes a key.
std::string item_path(const boost::json::value& item, std::size_t index, PathStyle style);

// Drops from `value` the members that `node` does not know and returns their paths, in the
// document's order or with each object's members taken in sorted order.
std::vector<std::string> drop_unknown_fields(boost::json::value& value, const FieldNode& node, bool sorted_members,
                                             PathStyle style = PathStyle::Decoder);

}  // namespace test_api
