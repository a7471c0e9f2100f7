#pragma once

// YAML text of objects and YAML read back as JSON, over libfyaml (YAML 1.2).
// What write() produces reads back through to_json() as the same JSON value: strings
// that a YAML reader would take for another type ("true", "yes", "0755", "1e3", "null",
// "", leading blanks …) are quoted.

#include <expected>
#include <string>
#include <string_view>

#include "kube/object_value.h"

namespace kube::yaml {

struct YamlError {
  std::string message;
};

enum class Form {
  // A Kubernetes object: apiVersion, kind, then every field sorted by name at every
  // level; metadata.managedFields left out.
  Object,
  // A custom resource: apiVersion, kind, metadata, then the other fields sorted by
  // name; every mapping sorted; metadata.managedFields left out.
  CustomResource,
  // An ObjectMeta alone: its fields sorted by name.
  Metadata,
};

// Block-style YAML text of `value` in the given form.
std::expected<std::string, YamlError> write(const Value& value, Form form);

// Reads the one document of `text` with the YAML 1.2 core schema and returns it as
// compact JSON text. An empty document reads as "null". Refuses more than one document,
// duplicate keys, non-scalar keys, unknown tags, values JSON cannot hold (.inf, .nan)
// and texts whose aliases expand beyond a bound.
std::expected<std::string, YamlError> to_json(std::string_view text);

}  // namespace kube::yaml
