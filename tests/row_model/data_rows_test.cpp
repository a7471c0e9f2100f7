/*
 * Checks TestDataRows, a table of objects kept sorted by one column. push inserts, updates or
 * leaves a row, and delete_ removes a row by uid; each reports a RowChange whose positions are
 * those after sorting. sort_by reorders stably by byte-wise text. Lookups find rows by uid, name,
 * index or column. Uids are matched as their text, so rows with the same text share one row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "background/row_set/uuid_text.h"
#include "test_entity.h"

using row_set::RowChange;
using Names = std::vector<std::string>;

namespace {

// Every test starts from an empty pod list with the shared test columns; names() reads the rows
// back in their current order.
TestDataRows table() { return TestDataRows(entity::EntityType::PodList{}, test_columns()); }

Names names(const TestDataRows& rows) {
  Names list;
  for (const auto& row : rows.get_rows()) list.push_back(row.meta.name);
  return list;
}

}  // namespace

TEST(DataRows, PushReportsPositionsAfterTheSort) {
  auto rows = table();
  EXPECT_EQ(rows.push(object("1", "a")), RowChange{RowChange::Inserted{0}});
  // Rows sort by name at first, so "b", arriving after "c", is inserted at 1 and moves "c" to 2.
  EXPECT_EQ(rows.push(object("3", "c")), RowChange{RowChange::Inserted{1}});
  EXPECT_EQ(rows.push(object("2", "b")), RowChange{RowChange::Inserted{1}});
  EXPECT_EQ(names(rows), (Names{"a", "b", "c"}));

  // An equal object changes nothing.
  EXPECT_EQ(rows.push(object("2", "b")), RowChange{RowChange::Unchanged{}});

  // Renaming the first row so that it sorts last moves it; the report carries both positions.
  EXPECT_EQ(rows.push(object("1", "d")), (RowChange{RowChange::Updated{2, 0}}));
  // Updated gives the new position first and the old one second: "d" left index 0 for index 2.
  EXPECT_EQ(names(rows), (Names{"b", "c", "d"}));
  // The name is the same and only the text changed, so the row stays put and both positions are 1.
  EXPECT_EQ(rows.push(object("3", "c", "new text")), (RowChange{RowChange::Updated{1, 1}}));

  // Deleting a uid the table does not hold gives Unchanged rather than a failure.
  EXPECT_EQ(rows.delete_(object("9", "x")), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(rows.delete_(object("3", "c")), RowChange{RowChange::Deleted{1}});
  EXPECT_EQ(names(rows), (Names{"b", "d"}));
}

TEST(DataRows, SortIsStableByTextInBothDirections) {
  auto rows = table();
  rows.sort_by("memory", true);
  // Texts compare as bytes: "10" before "9", capitals before small letters.
  rows.push(object("1", "n1", "9"));
  rows.push(object("2", "n2", "10"));
  rows.push(object("3", "n3", "b"));
  rows.push(object("4", "n4", "B"));
  rows.push(object("5", "n5", "10"));
  // n2 and n5 share "10" and keep their arrival order. In byte order, "10" comes before "9", which
  // comes before "B", which comes before "b".
  EXPECT_EQ(names(rows), (Names{"n2", "n5", "n1", "n4", "n3"}));

  // Descending keeps equal texts in the order they had.
  rows.sort_by("memory", false);
  // Reversing swaps the groups but keeps n2 ahead of n5.
  EXPECT_EQ(names(rows), (Names{"n3", "n4", "n1", "n2", "n5"}));

  // A new equal row goes behind its equals; a row whose text changes to an equal one keeps the side
  // of its equals it stood on before.
  rows.push(object("6", "n6", "10"));
  EXPECT_EQ(names(rows), (Names{"n3", "n4", "n1", "n2", "n5", "n6"}));
  // n3 changes from "b" to "10" and moves from 0 to 2. It was ahead of n2 and n5 before, so it
  // lands ahead of them, after n4 and n1.
  EXPECT_EQ(rows.push(object("3", "n3", "10")), (RowChange{RowChange::Updated{2, 0}}));
  EXPECT_EQ(names(rows), (Names{"n4", "n1", "n3", "n2", "n5", "n6"}));
}

TEST(DataRows, UnknownSortColumnKeepsArrivalOrder) {
  auto rows = table();
  rows.sort_by("no such column", true);
  rows.push(object("1", "c"));
  rows.push(object("2", "a"));
  rows.push(object("3", "b"));
  // With an unknown sort column, rows keep their arrival order, and an update leaves its row where
  // it was, here at index 1.
  EXPECT_EQ(rows.push(object("2", "z")), (RowChange{RowChange::Updated{1, 1}}));
  EXPECT_EQ(names(rows), (Names{"c", "z", "b"}));
}

TEST(DataRows, RowsWithoutCellsSortAsEmptyTextAndReadNothing) {
  auto rows = table();
  rows.push(object("1", "b"));
  auto bare = object("2", "a");
  bare.kind = TestEntity::Kind::Bare;
  rows.push(bare);
  auto bare2 = object("3", "c");
  bare2.kind = TestEntity::Kind::Bare;
  rows.push(bare2);
  // Rows without cells sort as empty text, so "a" and "c" come first in arrival order, ahead of
  // "b".
  EXPECT_EQ(names(rows), (Names{"a", "c", "b"}));
  // get() on a row without cells gives nothing, even for the name column.
  EXPECT_FALSE(rows.get(0, "name"));
  EXPECT_EQ(rows.get(2, "name")->val(), "b");
  EXPECT_FALSE(rows.get(2, "no such column"));
  // Index 3 is past the end, and get() reads nothing instead of failing.
  EXPECT_FALSE(rows.get(3, "name"));
  // Sorting by a column the bare rows lack keeps all three rows.
  rows.sort_by("memory", false);
  EXPECT_EQ(rows.size(), 3u);
}

TEST(DataRows, ObjectsWithTheSameUidShareOneRow) {
  const std::string nil = row_set::uuid_text(boost::uuids::uuid{});
  EXPECT_EQ(nil, "00000000-0000-0000-0000-000000000000");
  auto rows = table();
  rows.push(object(nil, "a"));
  // A second push with the same uid updates the one row in place. delete_ then matches by uid
  // alone, whatever name the object carries.
  EXPECT_EQ(rows.push(object(nil, "b")), (RowChange{RowChange::Updated{0, 0}}));
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.get_raw_by_id(boost::uuids::uuid{})->name, "b");
  EXPECT_EQ(rows.delete_(object(nil, "c")), RowChange{RowChange::Deleted{0}});
  EXPECT_EQ(rows.size(), 0u);
}

// A uid is compared as its text: an upper-case UUID is another object than its lower-case form, and
// only the canonical form is found by its UUID.
TEST(DataRows, UidTextsThatDifferOnlyInCaseAreTwoRows) {
  const std::string lower = "0b7d1c4e-8f2a-4c3b-9d5e-6f7a8b9c0d1e";
  const std::string upper = "0B7D1C4E-8F2A-4C3B-9D5E-6F7A8B9C0D1E";
  auto rows = table();
  rows.push(object(upper, "a", "upper"));
  rows.push(object(lower, "b", "lower"));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.get_raw_by_id(*entity::parse_uuid(lower))->text, "lower");
  // Deleting by the upper-case text removes only its own row; the lower-case row stays and is
  // still found.
  EXPECT_EQ(rows.delete_(object(upper, "a")), RowChange{RowChange::Deleted{0}});
  EXPECT_EQ(rows.get_raw_by_name("b")->text, "lower");
}

TEST(DataRows, LookupsByIdNameAndColumn) {
  const std::string uid = "0b7d1c4e-8f2a-4c3b-9d5e-6f7a8b9c0d1e";
  auto rows = table();
  // A uid that is not UUID text still makes a row of its own.
  rows.push(object("x", "web", "first"));
  rows.push(object(uid, "web", "second"));
  ASSERT_TRUE(rows.get_raw_by_id(*entity::parse_uuid(uid)));
  EXPECT_EQ(rows.get_raw_by_id(*entity::parse_uuid(uid))->text, "second");
  EXPECT_EQ(rows.get_rows_by_index(1)->id_uuid(), *entity::parse_uuid(uid));
  EXPECT_EQ(rows.get_rows_by_index(0)->id_uuid(), boost::uuids::uuid{});
  // Both rows are named "web", and the name lookup gives the one pushed first. A prefix such as
  // "we" finds nothing, because a name must match whole.
  EXPECT_EQ(rows.get_raw_by_name("web")->text, "first");
  EXPECT_FALSE(rows.get_raw_by_name("we"));
  // pos() finds a column by its exact name: "memory" is the test column at index 3, and "Memory"
  // is not found.
  EXPECT_EQ(rows.pos("memory"), 3u);
  EXPECT_FALSE(rows.pos("Memory"));
  // With two rows, index 2 is past the end and gives nothing.
  EXPECT_FALSE(rows.get_rows_by_index(2));
}

TEST(DataRows, RemovingANamespaceKeepsOtherRowsInOrder) {
  auto rows = table();
  rows.push(object("1", "a", "", "prod"));
  rows.push(object("2", "b", "", "dev"));
  rows.push(object("3", "c", "", std::nullopt));
  rows.push(object("4", "d", "", "prod"));
  // The count is the number of rows dropped. A row without a namespace is not matched, so "c"
  // stays.
  EXPECT_EQ(rows.remove_namespace("prod"), 2u);
  EXPECT_EQ(names(rows), (Names{"b", "c"}));
  // The table is still sorted after the removal, so a new "a" goes to the front.
  EXPECT_EQ(rows.push(object("5", "a")), RowChange{RowChange::Inserted{0}});
}
