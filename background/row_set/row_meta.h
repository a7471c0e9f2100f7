#pragma once

#include <optional>
#include <string>

#include "background/entity/entity_type.h"

namespace row_set {

// The identity of a row: the object's name, uid text and namespace, and the value that opens it.
struct RowMeta {
  std::string name;
  std::string id;
  std::optional<std::string> namespace_;
  entity::EntityType entity_type;
};

}  // namespace row_set
