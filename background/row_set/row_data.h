#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_id.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/row_meta.h"
#include "background/row_set/row_traits.h"

namespace row_set {

// One table row: the object it stands for, its identity and one cell per column in column order.
template <class E>
struct BasicRowData {
  E raw;
  RowMeta meta;
  std::vector<CellView> cells;

  // The row of an object; the only way rows are made.
  static BasicRowData from(const E& entity) { return RowTraits<E>::row(entity); }

  std::optional<CellView> get(std::size_t pos) const {
    if (pos >= cells.size()) return std::nullopt;
    return cells[pos];
  }
  std::vector<CellView> get_all() const { return cells; }
  std::string name() const { return meta.name; }
  entity::EntityType entity_type() const { return meta.entity_type; }
  // The nil UUID when the id is not UUID text.
  boost::uuids::uuid id_uuid() const { return entity::parse_uuid(meta.id).value_or(boost::uuids::uuid{}); }
};

}  // namespace row_set
