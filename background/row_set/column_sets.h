#pragma once

#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"

namespace row_set {

// The columns of the table of a value, in display order; a new list on every call. Values without a
// table of their own (groups, single objects, metrics streams, kinds without rows) get "name" alone.
std::vector<Column> column_set(const entity::EntityType& entity_type);

}  // namespace row_set
