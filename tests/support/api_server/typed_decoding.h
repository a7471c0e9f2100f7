#pragma once

// Typed decoding as kube-apiserver does it: a scalar is decoded as its field's Go type
// (field_schema.h), so a value of another type, an unreadable quantity or time, or bad base64
// refuses the write, and what is stored is what the typed object serialises back to (canonical
// quantities, UTC times, padded base64, whole numbers).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/field_schema.h"

namespace test_api {

// How an object reaches the decoder: as the JSON sent (create, update, merge patch), as the JSON
// a YAML body converts to (its numbers pass through Go's float64, so 3.0 is 3), or as the map of
// a strategic merge patch, which apimachinery's unstructured converter turns into the type.
enum class DecodeForm { Json, Yaml, Unstructured };

// Decodes the scalars of `value` in place; the error that stops the decoder, in its own words
// ("json: cannot unmarshal string into Go struct field DeploymentSpec.spec.replicas of type int32").
std::optional<std::string> decode_typed(boost::json::value& value, const FieldNode& node, DecodeForm form);

// The scalars that structured-merge-diff's typed conversion of an applied configuration refuses,
// as "<path>: expected ..." with server-side apply's paths.
std::vector<std::string> apply_type_errors(const boost::json::value& value, const FieldNode& node);

// The 400 of a create or update whose body did not decode (transformDecodeError).
ApiError decode_body_error(std::string_view kind, std::string_view version, std::string_view error);
// The 422 of a patch whose result did not decode, naming what was decoded: the patched object of
// a merge patch, the patch map of a strategic one (patch.go).
ApiError patch_decode_error(std::string_view invalid_value, std::string_view error);
// The plain 500 of a server-side apply whose merged object does not convert to its type
// (the field manager's conversion of the new object).
ApiError apply_conversion_error(std::string_view ns, std::string_view name, std::string_view group,
                                std::string_view version, std::string_view kind, std::string_view error);

// A JSON value as Go's json.Marshal writes a map of it: members sorted, <, > and & escaped.
std::string go_json_text(const boost::json::value& value);

}  // namespace test_api
