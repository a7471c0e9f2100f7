/*
 * Builds Event records from JSON fixtures and inline objects, and checks their row cells, row
 * identity, raw entity and equality. The time and count cells are filled from whichever fields the
 * object carries, and the object cell links only for some involved kinds. Cells are found by
 * column name through Event::columns.
 */
#include <gtest/gtest.h>

#include "background/entity/entity.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/entities/event.h"
#include "fixture.h"

namespace {

using entity::EntityType;
using row_set::CellView;
using row_set::entities::event::Event;
using namespace rows_core;

// Events of the older API carry first and last timestamps and a count; the newer ones only an
// eventTime, and a series when they repeat.
TEST(EventRow, TimesAndCountFromWhateverTheEventCarries) {
  struct Case {
    const char* name;
    kube::Object object;
    const char* first_seen;
    const char* last_seen;
    const char* count;
  };
  const Case cases[] = {
      {"lastTimestamp", fixture("events/last_timestamp.json"), "2025-03-05T12:05:00+00:00",
       "2025-03-05T12:41:31+00:00", "3"},
      {"eventTime only", fixture("events/event_time_only.json"), "2025-03-05T15:00:00.412339+00:00",
       "2025-03-05T15:00:00.412339+00:00", "1"},
      {"series", fixture("events/series.json"), "2025-03-05T15:00:00.412339+00:00",
       "2025-03-05T15:55:02.118204+00:00", "12"},
      {"firstTimestamp only, no count", parse(R"({"metadata": {"name": "e"}, "firstTimestamp": "2025-03-05T10:00:00Z"})"),
       "2025-03-05T10:00:00+00:00", "2025-03-05T10:00:00+00:00", "0"},
      {"no times at all", parse(R"({"metadata": {"name": "e"}})"), "1970-01-01T00:00:00+00:00",
       "1970-01-01T00:00:00+00:00", "0"},
  };
  const auto columns = Event::columns();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = Event::from_object(c.object.value()).row();
    // The row has one cell for each event column.
    ASSERT_EQ(row.cells.size(), columns.size());
    EXPECT_TRUE(as<CellView::Age>(cell(row, columns, "first_seen")));
    EXPECT_EQ(cell(row, columns, "first_seen").val(), c.first_seen);
    EXPECT_EQ(cell(row, columns, "last_seen").val(), c.last_seen);
    EXPECT_EQ(cell(row, columns, "count").val(), c.count);
  }
}

TEST(EventRow, CellsIdentityAndRaw) {
  const auto event = Event::from_object(fixture("events/last_timestamp.json").value());
  const auto row = event.row();
  const auto columns = Event::columns();
  // column_set returns the event columns for any Event type, whatever its kind, name or namespace.
  EXPECT_EQ(row_set::column_set(EntityType::Event{"Pod", "x", "shop"}), columns);

  const auto object = as<CellView::TitleLink>(cell(row, columns, "object"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->text, "cart-8d7c6b5a4-w9v8u");
  // A pod link targets the pod by uid, name and namespace.
  EXPECT_EQ(object->target, EntityType(EntityType::PodWithMetric{"a9b8c7d6-e5f4-4a3b-9c2d-1e0f9a8b7c6d",
                                                                  "cart-8d7c6b5a4-w9v8u", "shop"}));
  EXPECT_EQ(cell(row, columns, "reason").val(), "BackOff");
  EXPECT_TRUE(as<CellView::TitleMultiple>(cell(row, columns, "message")));
  EXPECT_EQ(cell(row, columns, "type").val(), "Warning");

  EXPECT_EQ(row.meta.name, "cart-8d7c6b5a4-w9v8u.182a4b5c6d7e8f90");
  EXPECT_EQ(row.meta.id, "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e");
  EXPECT_EQ(row.meta.namespace_, "shop");
  EXPECT_EQ(row.meta.entity_type, EntityType(EntityType::Event{"Pod", "cart-8d7c6b5a4-w9v8u", "shop"}));
  const auto* raw = row.raw.get_if<entity::Entity::Event>();
  ASSERT_TRUE(raw);
  // The raw entity holds an Event whose record equals the one that built the row.
  EXPECT_EQ(raw->row_record(), event);
  EXPECT_EQ(row.raw.metadata().uid(), "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e");

  // Only pods and claims link; the name of anything else is not shown.
  const auto about_deployment = Event::from_object(
      parse(R"({"metadata": {"name": "e"}, "involvedObject": {"kind": "Deployment", "name": "web"}})").value());
  EXPECT_TRUE(as<CellView::Title>(cell(about_deployment.row(), columns, "object")));
  EXPECT_EQ(cell(about_deployment.row(), columns, "object").val(), "-");
  // The involved object here has no namespace, so the row and its target have none either.
  EXPECT_FALSE(about_deployment.row().meta.namespace_.has_value());
  EXPECT_EQ(about_deployment.target(), EntityType(EntityType::Event{"Deployment", "web", std::nullopt}));
}

// A repeated event updates its row; two events alike but for their uid are different records.
TEST(EventRow, RecordEquality) {
  const auto object = fixture("events/series.json");
  const auto event = Event::from_object(object.value());
  EXPECT_EQ(Event::from_object(object.value()), event);
  auto repeated = event;
  // The count, the uid and the involved object's field path each take part in equality, so
  // changing any one of them makes the records differ.
  repeated.count += 1;
  EXPECT_NE(repeated, event);
  auto other = event;
  other.uid = boost::uuids::uuid{};
  EXPECT_NE(other, event);
  auto moved = event;
  moved.object->field_path = "spec.containers{web}";
  EXPECT_NE(moved, event);
}

}  // namespace
