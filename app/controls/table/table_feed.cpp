/*
 * Registers a handler with a null callback under a fresh random id so the row set stays watched,
 * then catches the table up at once.
 */
#include "app/controls/table/table_feed.h"

#include <boost/uuid/random_generator.hpp>

#include "app/controls/table/table.h"

namespace controls::table {

boost::uuids::uuid follow_rows(row_set::RowSet& rows, Table& table) {
  // A fresh random id per call keeps each table's handler distinct for its later drop.
  const auto id = boost::uuids::random_generator()();
  rows.add_handler({nullptr, id});
  table.catch_up();
  return id;
}

}  // namespace controls::table
