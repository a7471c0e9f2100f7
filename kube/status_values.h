#pragma once

// The API server's error texts quote the values they refuse: a field error reads
// `spec.replicas: Invalid value: "three": …`, and a patch that cannot be decoded quotes the
// whole patched object (every value of a Secret, its last-applied annotation). Error texts
// are shown and logged, so the values are cut out before anything keeps them.

#include <string>
#include <string_view>

namespace kube {

// `text` with the value after every "Invalid value: ", "Unsupported value: ", "Duplicate
// value: " and "Not found: " left out, the field and the reason kept:
// `spec.replicas: Invalid value: must be …`. A value is a Go-quoted string or a plain token
// (number, boolean, quantity); where one cannot be delimited (a map or struct printed by Go),
// the text ends there with a note, as whatever follows may still be part of it.
std::string without_values(std::string_view text);

}  // namespace kube
