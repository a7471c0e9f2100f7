#pragma once

// The YAML text a collapsible block shows for one section of an object: the desired state or
// the status of the kinds without richer elements, a custom resource's desired state or status
// ("-" when it has none), and the trimmed data of the kinds that are shown whole.

#include <cstdint>
#include <expected>
#include <string>

#include "background/entity/entity.h"
#include "kube/yaml.h"

namespace elements::yaml_block {

enum class HideBlockKind : std::uint8_t {
  Spec,    // "Spec"
  Status,  // "Status"
  Data,    // "Data"
};

// The text of the section; empty for a section the object does not have. A missing desired
// state or status of a built-in kind is written as its empty default (required fields 0 or empty), so
// it never shows as empty text. An error only when the YAML writer fails.
std::expected<std::string, kube::yaml::YamlError> section_text(HideBlockKind kind, const entity::Entity& entity);

// The kind's own fields of a StorageClass, Role, RoleBinding, ClusterRole, ClusterRoleBinding,
// PriorityClass, RuntimeClass or webhook configuration, under snake_case keys, as YAML; empty
// for any other object and when the writer fails.
std::string trimmed_data(const entity::Entity& entity);

}  // namespace elements::yaml_block
