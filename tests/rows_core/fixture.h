#pragma once

// Received objects for the row tests: JSON files under fixtures/ and inline JSON texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "background/entity/entity.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object.h"
#include "kube/time.h"

namespace rows_core {

inline kube::Object parse(std::string_view json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value()) << json;
  return object ? *object : kube::Object{};
}

// fixtures/<path>, e.g. "pods/running.json".
inline kube::Object fixture(const std::string& path) {
  std::ifstream file(std::string(ROWS_CORE_FIXTURES) + "/" + path);
  EXPECT_TRUE(file.good()) << path;
  std::stringstream text;
  text << file.rdbuf();
  return parse(text.str());
}

inline kube::Time at(std::string_view rfc3339) { return kube::parse_rfc3339(rfc3339).value(); }

// The cell of a row in the named column of a column list.
inline row_set::CellView cell(const row_set::entities::Row& row, const std::vector<row_set::Column>& columns,
                              std::string_view name) {
  const auto found = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.name == name; });
  EXPECT_NE(found, columns.end()) << name;
  const auto index = static_cast<std::size_t>(found - columns.begin());
  EXPECT_LT(index, row.cells.size()) << name;
  return index < row.cells.size() ? row.cells[index] : row_set::CellView{};
}

// A copy of the cell's payload when it is of type T.
template <class T>
std::optional<T> as(const row_set::CellView& cell) {
  if (const auto* value = std::get_if<T>(&cell.value)) return *value;
  return std::nullopt;
}

}  // namespace rows_core
