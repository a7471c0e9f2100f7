#pragma once

// The row model over the program's entities, as the backend hands it to the views.

#include "background/row_set/entity_rows.h"
#include "background/row_set/row_change.h"

namespace watcher {

using RowSet = row_set::RowSet;
using RowChange = row_set::RowChange;

}  // namespace watcher
