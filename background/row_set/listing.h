#pragma once

#include <optional>
#include <string>

#include "background/entity/entity_type.h"

namespace row_set {

// One source that lists objects into a row set: the value it watches and the namespace it lists
// (absent: every namespace). A new listing of a source replaces its rows: those it does not list again
// before its InitDone are removed.
struct Listing {
  entity::EntityType entity_type;
  std::optional<std::string> namespace_;

  friend bool operator==(const Listing&, const Listing&) = default;
};

}  // namespace row_set
