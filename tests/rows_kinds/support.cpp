/*
 * Loads JSON fixture files, converts each object under a key through a view's convert, and builds
 * rows from the results as the watch of that view would, then finds rows by name and compares
 * their cell texts with expected ones. Data flows fixture, then converted, then rows, and finally
 * row_named and cell_texts inside expect_table. Every failure is recorded with ADD_FAILURE and
 * replaced by an empty object, a DataEntry entity or a static empty row, so a test goes on and
 * reports every mismatch rather than stopping at the first.
 */
#include "support.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "background/row_set/column_sets.h"

namespace rows_kinds {

kube::Object fixture(std::string_view file) {
  // ROWS_KINDS_FIXTURES is the fixture folder, given to the build as a macro.
  const auto path = std::string(ROWS_KINDS_FIXTURES) + "/" + std::string(file);
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened leaves the stream failed and the text empty, so the parse below
  // fails and the report names the path.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto parsed = kube::Object::parse(text);
  if (!parsed) {
    ADD_FAILURE() << path << ": " << parsed.error().message;
    return {};
  }
  return *parsed;
}

entity::Entity converted(const entity::EntityType& view, const kube::Value& object) {
  auto entity = view.convert(object);
  if (!entity) {
    ADD_FAILURE() << "convert " << view.to_string() << ": " << entity.error().to_string();
    // A DataEntry entity keeps one row per object, so the row count check still lines up after a
    // failed conversion.
    return entity::Entity::DataEntry{};
  }
  return *entity;
}

std::vector<row_set::RowData> rows(std::string_view file, std::string_view key, const entity::EntityType& view) {
  const auto document = fixture(file);
  std::vector<row_set::RowData> out;
  for (const auto object : document[key].items()) out.push_back(row_set::RowData::from(converted(view, object)));
  // An empty result fails, so a mistyped key cannot pass expect_table with zero cases and zero
  // rows.
  EXPECT_FALSE(out.empty()) << file << " has no " << key;
  return out;
}

std::vector<std::string> cell_texts(const row_set::RowData& row) {
  std::vector<std::string> texts;
  for (const auto& cell : row.cells) texts.push_back(cell.val());
  return texts;
}

const row_set::RowData& row_named(const std::vector<row_set::RowData>& rows, std::string_view name) {
  for (const auto& row : rows) {
    if (row.meta.name == name) return row;
  }
  ADD_FAILURE() << "no row " << name;
  // The static row lets a reference be returned after a failure; it has empty names and the
  // Cluster type.
  static const row_set::RowData none{entity::Entity::DataEntry{}, {"", "", std::nullopt, entity::EntityType::Cluster{}}, {}};
  return none;
}

void expect_table(const std::vector<row_set::RowData>& rows, const entity::EntityType& view,
                  std::span<const RowCase> cases) {
  const auto columns = row_set::column_set(view);
  for (const auto& row : rows) EXPECT_EQ(row.cells.size(), columns.size()) << row.meta.name;
  // With the count equal and each case found by name, cases with distinct names account for every
  // row.
  EXPECT_EQ(rows.size(), cases.size());
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(cell_texts(row_named(rows, expected.name)), expected.cells);
  }
}

}  // namespace rows_kinds
