/*
 * Checks BasicRowSet's handlers and the RowChange each event reports to them. Handlers are
 * registered under ids, and each event is applied to the shared rows before every handler hears
 * the change. Listings report Unchanged per object and one Reload when done, and rounds of one
 * pod's metrics redraw only when the row changed. remove_namespace reports nothing itself, so its
 * caller sends a reload.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_entity.h"

using entity::EntityType;
using row_set::RowChange;

namespace {

// Sets only the last byte, so each n gives a distinct id.
boost::uuids::uuid id(std::uint8_t n) {
  boost::uuids::uuid value{};
  value.data[15] = n;
  return value;
}

// Records every call of one handler.
struct Recorder {
  std::vector<RowChange> changes;
  std::vector<std::size_t> events;  // variant index of each event

  // The callback captures this, so the Recorder must outlive any event sent after the handler is
  // added.
  TestRowSet::Handler handler(std::uint8_t n) {
    auto callback = std::make_shared<const std::function<void(const TestEvent&, const RowChange&)>>(
        [this](const TestEvent& event, const RowChange& change) {
          events.push_back(event.value.index());
          changes.push_back(change);
        });
    return {callback, id(n)};
  }
};

}  // namespace

TEST(RowSet, HandlersAreKeptByIdInOrder) {
  TestRowSet rows(EntityType::PodListWithMetrics{});
  Recorder first, duplicate, second;
  rows.add_handler(first.handler(1));
  // A second handler under an id already present is not added, so it never hears an event.
  rows.add_handler(duplicate.handler(1));
  rows.add_handler(second.handler(2));
  rows.handle(TestEvent::Apply{object("u", "a")});
  EXPECT_EQ(first.changes.size(), 1u);
  EXPECT_TRUE(duplicate.changes.empty());
  EXPECT_EQ(second.changes.size(), 1u);

  EXPECT_FALSE(rows.drop_handler(id(9)));
  EXPECT_FALSE(rows.drop_handler(id(1)));
  EXPECT_TRUE(rows.drop_handler(id(2)));
  EXPECT_TRUE(rows.drop_handler(id(2)));
}

TEST(RowSet, InitialListingRedrawsOnceWhenDone) {
  TestRowSet rows(EntityType::PodListWithMetrics{});
  Recorder a, b;
  rows.add_handler(a.handler(1));
  rows.add_handler(b.handler(2));
  // Each InitApply reports Unchanged, and InitDone sends a single Reload to every handler.
  for (const auto* name : {"x", "y", "z"}) rows.handle(TestEvent::InitApply{object(name, name)});
  rows.handle(TestEvent::InitDone{EntityType::PodListWithMetrics{}});
  const std::vector<RowChange> expected = {RowChange::Unchanged{}, RowChange::Unchanged{}, RowChange::Unchanged{},
                                           RowChange::Reload{}};
  EXPECT_EQ(a.changes, expected);
  EXPECT_EQ(b.changes, expected);
  EXPECT_EQ(rows.lock_rows()->size(), 3u);
}

TEST(RowSet, EventsAndTheChangesTheyReport) {
  struct Case {
    std::string label;
    TestEvent event;
    std::optional<RowChange> change;  // none: no handler is called
  };
  // Each case starts from a fresh set holding object "1" named "a". A new object therefore lands
  // at position 1, and deleting "1" removes position 0.
  const std::vector<Case> cases = {
      {"ignored", TestEvent::Ignored{}, std::nullopt},
      {"equal apply", TestEvent::Apply{object("1", "a")}, RowChange::Unchanged{}},
      {"apply", TestEvent::Apply{object("2", "b")}, RowChange::Inserted{1}},
      {"delete", TestEvent::Delete{object("1", "a")}, RowChange::Deleted{0}},
      {"refresh", TestEvent::Refresh{}, RowChange::Unchanged{}},
      {"done, metrics of one pod", TestEvent::InitDone{EntityType::PodMetric{"a"}}, RowChange::Unchanged{}},
      {"done, metrics of a list", TestEvent::InitDone{EntityType::PodListMetric{}}, RowChange::Reload{}},
      {"listing begins", TestEvent::InitStart{EntityType::PodListWithMetrics{}, "default"},
       RowChange::Unchanged{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestRowSet rows(EntityType::PodListWithMetrics{});
    rows.handle(TestEvent::Apply{object("1", "a")});
    Recorder recorder;
    // The handler is added after the seeding apply, so only the case's own event is recorded.
    rows.add_handler(recorder.handler(1));
    rows.handle(c.event);
    if (c.change) {
      ASSERT_EQ(recorder.changes.size(), 1u);
      EXPECT_EQ(recorder.changes[0], *c.change);
      // The handler receives the same event alternative that was handled.
      EXPECT_EQ(recorder.events[0], c.event.value.index());
    } else {
      EXPECT_TRUE(recorder.changes.empty());
    }
  }
}

TEST(RowSet, HandlersMayReadRowsAndChangeHandlersWhileCalled) {
  TestRowSet rows(EntityType::PodListWithMetrics{});
  Recorder late;
  std::vector<std::string> seen;
  auto callback = std::make_shared<const std::function<void(const TestEvent&, const RowChange&)>>(
      [&](const TestEvent&, const RowChange&) {
        // Reads rows and changes handlers from inside the call. Id 3 was never added, so dropping
        // it has no effect.
        seen.push_back(rows.lock_rows()->get(0, "name")->val());
        rows.add_handler(late.handler(2));
        rows.drop_handler(id(3));
      });
  rows.add_handler({callback, id(1)});
  rows.handle(TestEvent::Apply{object("1", "a")});
  EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
  // A handler added during a call receives the next event, not the current one.
  EXPECT_TRUE(late.changes.empty());
  rows.handle(TestEvent::Apply{object("2", "b")});
  EXPECT_EQ(late.changes.size(), 1u);
}

// Copies share state: a handler added through the copy hears events handled by the original, and
// the copy sees its rows.
TEST(RowSet, CopiesShareRowsAndHandlers) {
  TestRowSet rows(EntityType::PodListWithMetrics{});
  TestRowSet copy = rows;
  Recorder recorder;
  copy.add_handler(recorder.handler(1));
  rows.handle(TestEvent::Apply{object("1", "a")});
  EXPECT_EQ(copy.lock_rows()->size(), 1u);
  EXPECT_EQ(recorder.changes.size(), 1u);
}

TEST(RowSet, RelistRemovesVanishedRowsOfItsNamespace) {
  const EntityType pods = EntityType::PodListWithMetrics{};
  TestRowSet rows(pods);
  rows.handle(TestEvent::InitStart{pods, "a"});
  rows.handle(TestEvent::InitApply{object("1", "gone", "", "a")});
  rows.handle(TestEvent::InitApply{object("2", "kept", "", "a")});
  rows.handle(TestEvent::InitDone{pods, "a"});
  rows.handle(TestEvent::Apply{object("3", "other", "", "b")});
  // Object 4 arrives after the first listing ended, so only a later relist can remove it.
  rows.handle(TestEvent::Apply{object("4", "added-later", "", "a")});

  Recorder recorder;
  rows.add_handler(recorder.handler(1));
  // The watch lists namespace a again after a failure: objects 1 and 4 no longer exist.
  rows.handle(TestEvent::InitStart{pods, "a"});
  rows.handle(TestEvent::InitApply{object("2", "kept", "", "a")});
  rows.handle(TestEvent::InitDone{pods, "a"});
  // Ending the relist removes the unlisted rows 1 and 4, keeps row 3 of namespace b, and redraws
  // with one Reload.
  EXPECT_EQ(recorder.changes.back(), RowChange{RowChange::Reload{}});
  EXPECT_EQ(shown_names(*rows.lock_rows()), (std::vector<std::string>{"kept", "other"}));
  EXPECT_FALSE(rows.lock_rows()->get_raw_by_name("gone"));
}

// A page of one pod hears of its metrics only at the end of each round: when the round changed its
// row, not when the usage stayed the same or the record was of another pod.
TEST(RowSet, ARoundOfOneObjectsMetricsRedrawsWhenItChangedTheRow) {
  // The page shows a single pod, named "web" in "default".
  TestRowSet rows(EntityType::PodWithMetric{"", "web", "default"});
  rows.handle(TestEvent::Apply{TestEntity{TestEntity::Kind::Pod, "1", "web", "default", "", {}}});
  Recorder recorder;
  rows.add_handler(recorder.handler(1));
  // One round is a single metrics record sent as InitApply followed by InitDone, and it returns
  // the last change recorded.
  const auto round = [&](const char* pod, const char* usage) {
    rows.handle(TestEvent::InitApply{TestEntity{TestEntity::Kind::PodMetrics, "m", pod, "default", "", usage}});
    rows.handle(TestEvent::InitDone{EntityType::PodMetric{"web"}});
    return recorder.changes.back();
  };
  EXPECT_EQ(round("web", "100m"), RowChange{RowChange::Reload{}});
  // The same usage again leaves the row equal, so the round reports Unchanged; a record of another
  // pod does the same.
  EXPECT_EQ(round("web", "100m"), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(round("other", "900m"), RowChange{RowChange::Unchanged{}});
  EXPECT_EQ(round("web", "250m"), RowChange{RowChange::Reload{}});
  EXPECT_EQ(rows.lock_rows()->get_raw_by_name("web")->metrics, "250m");
}

TEST(RowSet, RemovingANamespaceOutsideHandle) {
  TestRowSet rows(EntityType::PodListWithMetrics{});
  rows.handle(TestEvent::Apply{object("1", "a", "", "x")});
  rows.handle(TestEvent::Apply{object("2", "b", "", "y")});
  Recorder recorder;
  rows.add_handler(recorder.handler(1));
  // Returns the count of rows removed without calling handlers, which is why the recorder holds
  // only the reload's change.
  EXPECT_EQ(rows.remove_namespace("x"), 1u);
  rows.reload(TestEvent::Refresh{}, RowChange::Unchanged{});
  EXPECT_EQ(recorder.changes, (std::vector<RowChange>{RowChange::Unchanged{}}));
  EXPECT_EQ(shown_names(*rows.lock_rows()), (std::vector<std::string>{"b"}));
}
