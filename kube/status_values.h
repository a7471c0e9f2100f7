#pragma once

// The API server's error texts quote the values they refuse: a field error reads
// `spec.replicas: Invalid value: "three": …`, a patch that cannot be decoded quotes the whole
// patched object (every value of a Secret, its last-applied annotation), and a refused update
// of a Pod's spec is followed by a diff of the whole spec, env values included
// (ValidatePodUpdate). Error texts are shown and logged, so the values are cut out before
// anything keeps them.

#include <string>
#include <string_view>

namespace kube {

// `text` with the value after every "Invalid value: ", "Unsupported value: ", "Duplicate
// value: " and "Not found: " left out, the field and the reason kept:
// `spec.replicas: Invalid value: must be …`; so is the value a custom resource's format refusal
// quotes again after its reason (`spec.key in body must be of type byte: "…"`). A value is a
// Go-quoted string or a plain token (number, boolean, quantity); where one cannot be delimited
// (a map or struct printed by Go), the text ends there with a note, as whatever follows may
// still be part of it. The text also ends with a note at its first line break: the server's own
// reasons are one line, and the lines after one are a rendering of the object (a diff, a dump)
// or a webhook's or an admission policy's free text, which may show any value.
std::string without_values(std::string_view text);

}  // namespace kube
