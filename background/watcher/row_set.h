#pragma once

// The row model over the program's entities, as the backend hands it to the views.

#include "background/entity/entity.h"
#include "background/row_set/row_change.h"
#include "background/row_set/row_set.h"

namespace watcher {

using RowSet = row_set::BasicRowSet<entity::Entity>;
using RowChange = row_set::RowChange;

}  // namespace watcher
