#pragma once

// One node of the sidebar tree: the kind a row stands for and, for a group, its entries.
// Items are plain values; a copy copies the whole subtree.

#include <vector>

#include "background/entity/entity_type.h"

namespace controls::outline {

struct OutlineItem {
  std::vector<OutlineItem> children;
  entity::EntityType entity_type;

  // A group has at least one child; an entry has none.
  bool is_group() const { return !children.empty(); }

  // The fixed tree of resource kinds the sidebar starts from: seven groups of 32 kinds. Every
  // call builds a fresh copy.
  static std::vector<OutlineItem> menu();

  bool operator==(const OutlineItem&) const = default;
};

}  // namespace controls::outline
