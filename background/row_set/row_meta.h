#pragma once

#include <optional>
#include <string>

#include "background/row_set/link_target.h"

namespace row_set {

// The identity of a row: the object's name, uid text and namespace, and the value that opens it (shared
// with the row's name cell, which leads to the same object).
struct RowMeta {
  std::string name;
  std::string id;
  std::optional<std::string> namespace_;
  LinkTarget entity_type;
};

}  // namespace row_set
