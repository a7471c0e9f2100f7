#pragma once

// The YAML text of an entity::Entity for the YAML page: a held object without its
// metadata.managedFields, a custom resource (and a definition opened from its row) as received
// with its type named (apiVersion, kind, metadata first), and for every other value the
// metadata that Entity::metadata gives.

#include <expected>
#include <string>

#include "background/entity/entity.h"
#include "kube/yaml.h"

namespace entity {

std::expected<std::string, kube::yaml::YamlError> to_yaml(const Entity& entity);

}  // namespace entity
