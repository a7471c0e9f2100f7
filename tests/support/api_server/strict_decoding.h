#pragma once

// The texts of kube-apiserver's strict decoding (apimachinery's runtime.NewStrictDecodingError,
// the strict JSON decoder sigs.k8s.io/json, sigs.k8s.io/yaml's strict conversion, and the
// handlers of apiserver's endpoints/handlers): the errors of a write that holds unknown or
// duplicate fields, the Warning texts they give under fieldValidation=Warn and the refusals
// under Strict.

#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "api_server/api_error.h"
#include "api_server/json_keys.h"
#include "api_server/yaml_json.h"

namespace test_api {

// unknown field "spec.replicass"
std::string unknown_field_error(std::string_view path);
// The duplicate keys of a JSON text as the strict decoder into a map reports them: every key
// that repeats, in document order, each once.
std::vector<std::string> duplicate_field_errors(const std::vector<KeyOccurrence>& keys);
// The errors of a JSON body decoded into a built-in type: unknown and duplicate fields as the
// document has them; a field both unknown and repeated, and anything inside an unknown field,
// counts once, as unknown.
std::vector<std::string> typed_body_errors(const std::vector<KeyOccurrence>& keys,
                                           const std::vector<std::string>& unknown_paths);
// yaml: unmarshal errors:\n  line 12: key "paused" already set in map
std::string yaml_unmarshal_error(const std::vector<DuplicateKey>& duplicates);
// The same, as server-side apply's YAML conversion words it.
std::string yaml_to_json_error(const std::vector<DuplicateKey>& duplicates);

// "strict decoding error: " and the errors, comma-separated.
std::string strict_decoding_error(const std::vector<std::string>& errors);
// One Warning text for each error, a YAML error split into its lines (addStrictDecodingWarnings).
std::vector<std::string> strict_warnings(const std::vector<std::string>& errors);

// The 400 of a create or update whose body did not decode strictly (transformDecodeError).
ApiError strict_body_error(std::string_view kind, std::string_view version, const std::vector<std::string>& errors);
// The 422 of a patch whose result did not decode strictly, naming what was decoded: the patched
// object of a merge patch, the patch map of a strategic one.
ApiError strict_patch_error(std::string_view invalid_value, const std::vector<std::string>& errors);
// The 400 of a server-side apply whose YAML repeats keys (`error` from yaml_to_json_error).
ApiError strict_apply_error(std::string_view error);
// The 500 of a server-side apply that its type refuses whatever the field validation
// (structured-merge-diff's typed conversion of the patch): each error "<path>: <why>", such as
// ".spec.replicass: field not declared in schema".
ApiError typed_patch_error(std::string_view ns, std::string_view name, std::string_view group,
                           std::string_view version, std::string_view kind, const std::vector<std::string>& errors);

// The members of an object in the order Go prints and marshals a map: sorted by key.
std::vector<std::pair<std::string, const boost::json::value*>> sorted_members(const boost::json::object& object);

// Go's %q of a string.
std::string go_quoted(std::string_view text);
// Go's %+v of a decoded JSON value ("map[spec:map[replicas:3]]").
std::string go_value_text(const boost::json::value& value);

}  // namespace test_api
