// Random event sequences against a row set. Two things must hold after every step:
// - a view that applies each reported change, one by one, to its own copy of the rows ends with exactly
//   the rows the merger shows;
// - the merger holds what a plain model of the rules holds: rows appended or replaced by uid and then
//   stably sorted by the sort text, metrics joined by namespace and name, the filter as a substring of
//   the name, and rows that a new listing does not list again removed when it is done.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_entity.h"

using entity::EntityType;
using row_set::RowChange;
using Kind = TestEntity::Kind;

namespace {

// A row as a view compares it: uid and every sort text.
using ViewRow = std::vector<std::string>;

// Puts the uid first, then each cell's text in column order, so two view rows are equal only when
// the uid and every cell text match.
ViewRow view_row(const row_set::BasicRowData<TestEntity>& row) {
  ViewRow texts{row.meta.id};
  for (const auto& cell : row.cells) texts.push_back(cell.val());
  return texts;
}

// Reads the merger's rows by index from 0 to size() - 1, which gives the rows a reader sees after
// the filter, in their current order.
std::vector<ViewRow> shown(const TestMerger& merger) {
  std::vector<ViewRow> rows;
  for (std::size_t i = 0; i < merger.size(); ++i) rows.push_back(view_row(*merger.get_rows_by_index(i)));
  return rows;
}

// A table view's copy of the rows, kept only through the changes it is told.
struct View {
  // The row set under test; RandomRun's constructor attaches the only handler, which forwards
  // every change to on_change.
  TestRowSet rows;
  std::vector<ViewRow> copy;
  bool stale = false;  // objects of a listing entered without a redraw

  // Reads the row now at pos from the row set, so it must run only after the change has been
  // applied and its position is final.
  ViewRow read(std::size_t pos) const { return view_row(*rows.lock_rows()->get_rows_by_index(pos)); }

  void on_change(const TestEvent& event, const RowChange& change) {
    // Objects entered during a listing report Unchanged and are drawn only by the Reload that ends
    // it, so the copy is left alone until then.
    if (event.is<TestEvent::InitApply>()) stale = true;
    // A Refresh event or a Reload change replaces the whole copy with the shown rows; the run
    // sends Refresh after sorting, filtering or removing a namespace.
    if (event.is<TestEvent::Refresh>() || change.is<RowChange::Reload>()) {
      copy = shown(*rows.lock_rows());
      stale = false;
      return;
    }
    // Incremental changes are skipped while stale, because the copy already lacks the rows entered
    // during the listing.
    if (stale) return;
    if (const auto* inserted = std::get_if<RowChange::Inserted>(&change.value)) {
      ASSERT_LE(inserted->pos, copy.size());
      copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(inserted->pos), read(inserted->pos));
    } else if (const auto* updated = std::get_if<RowChange::Updated>(&change.value)) {
      // An update is a move: the row leaves `from` and is read again at `pos`. With Updated{1, 0},
      // the row at index 1 is erased and the new row is inserted at the front.
      ASSERT_LT(updated->from, copy.size());
      copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(updated->from));
      ASSERT_LE(updated->pos, copy.size());
      copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(updated->pos), read(updated->pos));
    } else if (const auto* deleted = std::get_if<RowChange::Deleted>(&change.value)) {
      // Unchanged falls through every branch and leaves the copy as it is.
      ASSERT_LT(deleted->pos, copy.size());
      copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(deleted->pos));
    }
  }
};

// The rules written as plainly as possible.
struct Model {
  // Entities in display order, before the filter is applied.
  std::vector<TestEntity> data;
  // The last metrics record for each namespace/name key, kept whether or not a matching row
  // exists.
  std::map<std::string, TestEntity> metrics;
  std::string sort_column = "name";
  bool ascending = true;
  std::optional<std::string> filter;
  std::map<std::string, std::set<std::string>> listings;  // namespace -> uids listed since it began

  // Returns columns.size() for an unknown name such as "none", which sort() uses as its signal to
  // keep the order.
  static std::size_t column_pos(const std::string& column) {
    const auto columns = test_columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].name == column) return i;
    }
    return columns.size();
  }

  // The sort text of e in the current sort column, or an empty text when the row has fewer cells.
  std::string key(const TestEntity& e) const {
    const auto row = row_set::RowTraits<TestEntity>::row(e);
    const auto pos = column_pos(sort_column);
    return pos < row.cells.size() ? row.cells[pos].val() : "";
  }

  // stable_sort keeps rows with equal keys in the order they were appended or replaced. A
  // descending sort swaps the operands instead of reversing, so ties keep that order in both
  // directions.
  void sort() {
    if (column_pos(sort_column) == test_columns().size()) return;
    std::stable_sort(data.begin(), data.end(), [&](const TestEntity& a, const TestEntity& b) {
      return ascending ? key(a) < key(b) : key(b) < key(a);
    });
  }

  // A missing namespace becomes an empty text, so a row without one joins under the key "/name".
  static std::string join(const TestEntity& e) { return e.namespace_.value_or("") + "/" + e.name; }

  // A listed entity adds its uid to every open listing, even one of another namespace; end_listing
  // only removes rows of its own namespace, so this is harmless. An equal entity returns before
  // sort().
  void merge(TestEntity e, bool listed) {
    if (listed) {
      for (auto& [ns, seen] : listings) seen.insert(e.uid);
    }
    const auto found =
        std::find_if(data.begin(), data.end(), [&](const TestEntity& row) { return row.uid == e.uid; });
    if (found == data.end()) {
      data.push_back(std::move(e));
    } else if (*found == e) {
      return;
    } else {
      *found = std::move(e);
    }
    sort();
  }

  // A metrics record is stored first, then copied onto the first row with the same key, but only
  // if that row is a Pod. The merge passes listed = false, because a metrics record does not show
  // that its pod still exists.
  void push(TestEntity e) {
    if (e.kind == Kind::PodMetrics) {
      metrics[join(e)] = e;
      const auto row =
          std::find_if(data.begin(), data.end(), [&](const TestEntity& r) { return join(r) == join(e); });
      if (row == data.end() || row->kind != Kind::Pod) return;
      auto joined = *row;
      joined.metrics = e.metrics;
      merge(std::move(joined), false);
      return;
    }
    if (e.kind == Kind::Pod) {
      const auto stored = metrics.find(join(e));
      // A pod always takes the stored metrics or none, so an arriving pod never keeps usage of its
      // own.
      e.metrics = stored == metrics.end() ? std::nullopt : stored->second.metrics;
    }
    merge(std::move(e), true);
  }

  // A uid that is not present leaves data unchanged.
  void erase(const std::string& uid) {
    std::erase_if(data, [&](const TestEntity& row) { return row.uid == uid; });
  }

  // A namespace with no open listing removes nothing. Otherwise, rows of that namespace whose uid
  // was not seen since the listing began are dropped, and the listing is closed.
  void end_listing(const std::string& ns) {
    const auto listing = listings.find(ns);
    if (listing == listings.end()) return;
    std::erase_if(data, [&](const TestEntity& row) {
      return row.namespace_.value_or("") == ns && !listing->second.contains(row.uid);
    });
    listings.erase(listing);
  }

  // The filter is a case-sensitive substring test on the name; no filter shows every row.
  std::vector<ViewRow> shown() const {
    std::vector<ViewRow> rows;
    for (const auto& e : data) {
      if (filter && e.name.find(*filter) == std::string::npos) continue;
      rows.push_back(view_row(row_set::RowTraits<TestEntity>::row(e)));
    }
    return rows;
  }
};

// Applies each random event both to the plain model and to the row set, so check() can compare the
// model, the merger and the view.
class RandomRun {
 public:
  // The handler captures this, so a RandomRun must stay where it was built.
  explicit RandomRun(unsigned seed) : random_(seed) {
    auto callback = std::make_shared<const std::function<void(const TestEvent&, const RowChange&)>>(
        [this](const TestEvent& event, const RowChange& change) { view_.on_change(event, change); });
    view_.rows.add_handler({callback, boost::uuids::uuid{}});
  }

  void step() {
    // Of 100 outcomes: 45 apply, 13 delete, 14 metrics, 8 sort, 7 filter, 3 remove a namespace,
    // and 10 relist.
    const auto dice = pick(100);
    if (dice < 45) {
      auto e = entity();
      model_.push(e);
      view_.rows.handle(TestEvent::Apply{e});
    } else if (dice < 58) {
      auto e = entity();
      // The deleted entity is random, so its uid may not be present; both sides must then leave
      // their rows as they are.
      model_.erase(e.uid);
      view_.rows.handle(TestEvent::Delete{e});
    } else if (dice < 72) {
      const std::string ns = pick(2) == 0 ? "a" : "b";
      // Every metrics record has the uid "m"; the join uses only namespace and name.
      TestEntity metrics{Kind::PodMetrics, "m", name(), ns, "", std::to_string(pick(4)) + "m"};
      model_.push(metrics);
      view_.rows.handle(TestEvent::Apply{metrics});
    } else if (dice < 80) {
      static const char* columns[] = {"name", "namespace", "cpu", "memory", "none"};
      model_.sort_column = columns[pick(5)];
      model_.ascending = pick(2) == 0;
      view_.rows.lock_rows()->sort_by(model_.sort_column, model_.ascending);
      model_.sort();
      // Sort and filter changes call reload with Refresh, which makes the view copy all rows
      // again.
      view_.rows.reload(TestEvent::Refresh{}, RowChange::Reload{});
    } else if (dice < 87) {
      static const char* filters[] = {"", "a", "api", "-", "web-0"};
      const std::string text = filters[pick(5)];
      // An empty text clears the filter in the model, as filter("") clears it in the merger.
      model_.filter = text.empty() ? std::nullopt : std::optional(text);
      view_.rows.lock_rows()->filter(text);
      view_.rows.reload(TestEvent::Refresh{}, RowChange::Reload{});
    } else if (dice < 90) {
      const std::string ns = pick(2) == 0 ? "a" : "b";
      std::erase_if(model_.data, [&](const TestEntity& row) { return row.namespace_ == ns; });
      view_.rows.remove_namespace(ns);
      // The reported change is Unchanged, but the Refresh event alone makes the view copy all rows
      // again.
      view_.rows.reload(TestEvent::Refresh{}, RowChange::Unchanged{});
    } else {
      relist();
    }
  }

  // While a listing is open the view is not compared. The first assertion checks the incremental
  // copy, and the second checks the merger against the model.
  void check() const {
    if (view_.stale) return;
    const auto merger_rows = shown(*view_.rows.lock_rows());
    ASSERT_EQ(view_.copy, merger_rows);
    ASSERT_EQ(merger_rows, model_.shown());
  }

 private:
  // Uniform over 0 to n - 1.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::string name() {
    static const char* names[] = {"a", "b", "api-1", "api-2", "web-0", "db", "B"};
    return names[pick(7)];
  }

  // Each uid keeps its namespace and kind; name and text change freely.
  TestEntity entity() {
    static const char* texts[] = {"", "1", "10", "9", "x", "X"};
    // For n from 0 to 13, the uid is "u" + n, the namespace is "a" when n is even, and the kind is
    // Pod when n % 3 == 0. For example, n = 6 is always a Pod in "a" with uid "u6".
    const auto n = pick(14);
    return TestEntity{n % 3 == 0 ? Kind::Pod : Kind::Object,
                      "u" + std::to_string(n),
                      name(),
                      n % 2 == 0 ? "a" : "b",
                      texts[pick(6)],
                      std::nullopt};
  }

  // A watch lists one namespace again while the other keeps sending changes.
  void relist() {
    const EntityType pods = EntityType::PodListWithMetrics{};
    const std::string ns = pick(2) == 0 ? "a" : "b";
    // Opens an empty listing for ns; end_listing erases it, so a relist never finds one already
    // open.
    model_.listings[ns];
    view_.rows.handle(TestEvent::InitStart{pods, ns});
    const auto count = pick(8);
    for (std::size_t i = 0; i < count; ++i) {
      auto e = entity();
      // Objects of the relisted namespace come as InitApply, and others as ordinary Apply events
      // mixed into the listing.
      if (e.namespace_ == ns) {
        model_.push(e);
        view_.rows.handle(TestEvent::InitApply{e});
      } else {
        model_.push(e);
        view_.rows.handle(TestEvent::Apply{e});
      }
    }
    // The model closes the listing before the row set hears InitDone, so the Reload handler's copy
    // can be checked against it at once.
    model_.end_listing(ns);
    view_.rows.handle(TestEvent::InitDone{pods, ns});
  }

  // Seeded per run, so a failing seed reproduces the same sequence.
  std::mt19937 random_;
  Model model_;
  // The view starts with an empty copy, which matches an empty row set.
  View view_{TestRowSet(EntityType::PodListWithMetrics{}), {}, false};
};

}  // namespace

// Runs 300 seeds of 200 steps each. The traces name the seed and step of a failure, and
// ASSERT_NO_FATAL_FAILURE ends the test at the first mismatch.
TEST(RowModelProperty, ViewsFollowingTheChangesEndWithTheMergersRows) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    RandomRun run(seed);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(step);
      run.step();
      ASSERT_NO_FATAL_FAILURE(run.check());
    }
  }
}
