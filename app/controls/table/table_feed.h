#pragma once

// Feeds a table from its row set: a handler that brings each change the table must show to the main
// thread and waits there until the table applied it. Changes that show nothing (the objects of an
// initial listing) take no trip to the main thread.

#include <boost/uuid/uuid.hpp>

#include "app/controls/table/table_rows.h"

namespace controls::table {

class Table;

// Adds the handler to the rows, brings the table up to the rows as they are now, and returns the
// handler's id, for RowSet::drop_handler when the table goes. Call it on the main thread.
boost::uuids::uuid follow_rows(row_set::RowSet& rows, Table& table);

}  // namespace controls::table
