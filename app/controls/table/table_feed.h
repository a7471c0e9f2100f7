#pragma once

// Keeps a row set watched while a table shows it: the backend stops watching rows that have no
// handler left. The table follows the rows by itself (its model's journal); this handler carries
// nothing to it and makes the worker wait for nothing.

#include <boost/uuid/uuid.hpp>

#include "app/controls/table/table_rows.h"

namespace controls::table {

class Table;

// Adds the handler to the rows, brings the table up to the rows as they are now, and returns the
// handler's id, for RowSet::drop_handler when the table goes. Call it on the main thread.
boost::uuids::uuid follow_rows(row_set::RowSet& rows, Table& table);

}  // namespace controls::table
