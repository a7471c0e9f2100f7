#pragma once

// Fixtures of real objects, converted and turned into rows the way a watch does.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/row_set/entity_rows.h"
#include "kube/object.h"

namespace rows_kinds {

// A JSON file of tests/rows_kinds/fixtures; fails the test when it does not parse.
kube::Object fixture(std::string_view file);

// What a watch of `view` makes of `object`; fails the test when the conversion fails.
entity::Entity converted(const entity::EntityType& view, const kube::Value& object);

// The rows of every object under `key` of a fixture file, as the watch of `view` would build them.
std::vector<row_set::RowData> rows(std::string_view file, std::string_view key, const entity::EntityType& view);

// The sort text of every cell of a row, in column order.
std::vector<std::string> cell_texts(const row_set::RowData& row);

// One expected table row: the row's name and its cells' texts.
struct RowCase {
  std::string name;
  std::vector<std::string> cells;
};

// Every row has one cell per column of the view's column set, and every case matches exactly one row.
void expect_table(const std::vector<row_set::RowData>& rows, const entity::EntityType& view,
                  std::span<const RowCase> cases);

// The row named `name`; fails the test when there is none.
const row_set::RowData& row_named(const std::vector<row_set::RowData>& rows, std::string_view name);

}  // namespace rows_kinds
