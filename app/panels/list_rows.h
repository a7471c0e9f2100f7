#pragma once

// The rows a list tab's table reads. A kind's row set is shared by every view of the kind in a
// window, and its name filter and order with it. The first list tab of a kind reads the shared
// rows; a further list tab of the same kind reads a copy of its own that follows the shared
// rows, so that the filter it sets narrows only its own table.

#include <memory>
#include <unordered_map>

#include <boost/uuid/uuid.hpp>

#include "app/controls/table/table_rows.h"

namespace panels {

// Which list tab of a window reads each kind's shared rows.
class SharedRowsClaims {
 public:
  // True when no other tab reads the kind's shared rows; this one does from now on.
  bool claim(const ::entity::EntityType& entity_type, const boost::uuids::uuid& view_id);
  void release(const ::entity::EntityType& entity_type, const boost::uuids::uuid& view_id);

 private:
  std::unordered_map<::entity::EntityType, boost::uuids::uuid> claimed_;
};

struct ListRows {
  // What the table reads and the view's handler follows.
  row_set::RowSet shown;
  // True for a copy of the tab's own; its feed is a handler on the shared rows with the view's id.
  bool own_copy = false;
};

// The shared rows themselves when the view may claim them; else a copy filled from them and
// kept in step by a handler (id `view_id`) that applies every event of the shared rows to it.
ListRows list_rows(row_set::RowSet shared, SharedRowsClaims& claims, const boost::uuids::uuid& view_id);

}  // namespace panels
