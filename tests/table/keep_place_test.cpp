// The rows shown anew at once (a namespace of many rows unticked, a tab shown again after more
// changes than its journal keeps, a sort by another table over the same rows, a metrics round
// that moves most rows of a table sorted by usage): the first visible object keeps where it is
// drawn, or when every object in view went, the nearest one that stayed comes to the top. A table
// at its top stays there while its selection follows its object out of view. A sort clicked in a
// table keeps its selected row where it was drawn. The header of every table over the rows shows
// how they are sorted.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"
#include "ui/ui_actions.h"

namespace {

using controls::table::Table;
using row_set::HandleEvent;
using table_test::column_of;
using table_test::pod;
using table_test::pod_name;
using table_test::uid;

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};
const entity::EntityType POD_METRICS = entity::EntityType::PodListMetric{};
// More than a journal keeps between two frames.
constexpr int PODS_LISTED = 4400;

// Every other pod in the second namespace: both hold far more than 512.
std::string namespace_of(int number) { return number % 2 == 0 ? "default" : "other"; }

entity::Entity numbered_pod(int number) {
  return pod(pod_name(number), uid(number), {{"app"}}, (number * 7) % 13, namespace_of(number));
}

// A round of the metrics stream: every pod's usage, the order of their CPU use shuffled by `round`.
void metrics_round(row_set::RowSet& rows, int round) {
  for (int number = 0; number < PODS_LISTED; ++number) {
    rows.handle(HandleEvent::InitApply{table_test::pod_metrics(pod_name(number), namespace_of(number),
                                                               100 + (number * (round + 3) * 7919) % 9000,
                                                               100 + number % 50)});
  }
  rows.handle(HandleEvent::InitDone{POD_METRICS});
}

// An object in view and the top of its row in the viewport.
struct Seen {
  row_set::RowUid uid;
  std::string name;
  int top;
};

std::vector<Seen> in_view(const Table& table) {
  std::vector<Seen> seen;
  const auto& model = table.table_model();
  for (int row = std::max(table.rowAt(0), 0); row < model.rowCount(); ++row) {
    const int top = table.rowViewportPosition(row);
    if (top >= table.viewport()->height()) break;
    seen.push_back({*model.uid_at(row), model.row_at(row)->meta.name, top});
  }
  return seen;
}

std::string first_in_view(const Table& table) { return table.table_model().row_at(table.rowAt(0))->meta.name; }

class KeepPlace : public ::testing::Test {
 public:
  void SetUp() override { common::install_main_thread(std::make_shared<app::QtMainThread>()); }

  // Rows listed with their metrics, a table shown over them.
  void fresh() {
    std::vector<entity::Entity> objects;
    for (int number = 0; number < PODS_LISTED; ++number) objects.push_back(numbered_pod(number));
    table_.reset();
    rows_ = table_test::listed(PODS, objects);
    metrics_round(rows_, 0);
    table_ = make_table();
  }

  std::unique_ptr<Table> make_table() {
    auto table = std::make_unique<Table>(controls::style::Style::dark(), rows_);
    table->resize(400, 300);
    table->show();
    table->catch_up();
    return table;
  }

  // Another table over the same rows sorts them by the column, descending; this one then shows them.
  void other_tab_sorts(const char* column) {
    const auto other = make_table();
    other->sortByColumn(column_of(*other, column), Qt::DescendingOrder);
    table_->catch_up();
  }

  // Scrolls to `row`, a third of a row past its top.
  void scroll_to(int row) {
    table_->verticalScrollBar()->setValue(row * table_->rowHeight(0) + table_->rowHeight(0) / 3);
    ui_test::wait(20);
  }

  row_set::RowSet rows_{PODS};
  std::unique_ptr<Table> table_;
};

TEST_F(KeepPlace, TheFirstVisibleObjectStaysWhereItIsDrawnWhenTheRowsAreShownAnew) {
  struct Case {
    const char* name;
    // Brings the rows in order before the table is scrolled.
    std::function<void(KeepPlace&)> prepare;
    // Shows the rows anew.
    std::function<void(KeepPlace&)> reset;
    // When every object in view goes: the one that comes to the top.
    std::optional<std::string> top;
  };
  const auto sort = [](const char* column, bool ascending) {
    return [column, ascending](KeepPlace& test) {
      test.rows_.sort_by(column, ascending);
      test.table_->catch_up();
    };
  };
  const auto nothing = [](KeepPlace&) {};
  const auto untick_other = [](KeepPlace& test) {
    test.rows_.remove_namespace("other");
    test.table_->catch_up();
  };
  const auto other_tab_sorts = [](KeepPlace& test) { test.other_tab_sorts("restart"); };
  const Case cases[] = {
      {"a namespace of more than 512 rows is unticked", nothing, untick_other},
      {"every object in view is of the unticked namespace", sort("namespace", false), untick_other,
       // "other" sorted first, then "default" by name.
       pod_name(0)},
      {"the tab is shown again after more changes than its journal keeps", nothing,
       [](KeepPlace& test) {
         test.table_->hide();
         // Objects sorting above the ones in view, more than a journal keeps.
         for (int number = 0; number < 4200; ++number) {
           test.rows_.handle(HandleEvent::Apply{pod("a-" + pod_name(number), uid(100000 + number))});
         }
         test.table_->show();
       }},
      {"the other split tab sorts the shared rows", nothing, other_tab_sorts},
      {"the other split tab sorts while an object out of view is selected",
       [](KeepPlace& test) { test.table_->selectRow(3); }, other_tab_sorts},
      {"this tab sorts its rows", nothing,
       [](KeepPlace& test) { test.table_->sortByColumn(column_of(*test.table_, "restart"), Qt::DescendingOrder); }},
      {"a metrics round moves the rows of a table sorted by CPU", sort("cpu", false),
       [](KeepPlace& test) {
         metrics_round(test.rows_, 1);
         test.table_->catch_up();
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fresh();
    test.prepare(*this);
    scroll_to(1000);
    const auto before = in_view(*table_);
    ASSERT_FALSE(before.empty());
    int resets = 0;
    const auto counted = QObject::connect(&table_->table_model(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    test.reset(*this);
    QObject::disconnect(counted);
    // The path under test shows the rows anew.
    EXPECT_EQ(resets, 1);

    if (test.top) {
      EXPECT_EQ(first_in_view(*table_), *test.top);
      EXPECT_EQ(table_->rowViewportPosition(table_->rowAt(0)), 0);
      continue;
    }
    // The first object in view that is still shown keeps its place.
    const auto stayed = std::find_if(before.begin(), before.end(), [&](const Seen& seen) {
      return !table_->table_model().rows_of({seen.uid}).empty();
    });
    ASSERT_NE(stayed, before.end());
    const int row = table_->table_model().rows_of({stayed->uid}).front();
    EXPECT_EQ(table_->rowViewportPosition(row), stayed->top) << stayed->name << " is now " << first_in_view(*table_);
  }
}

// Re-orders this table did not ask for take the selected object out of view of a table at its top:
// the table stays at its top, and the selection follows the object without scrolling to it.
TEST_F(KeepPlace, AtTheTopTheSelectionFollowsItsObjectWithoutMovingTheView) {
  // A row in view at the top.
  constexpr int SELECTED = 2;
  struct Case {
    const char* name;
    // Brings the rows in order before the row is selected.
    std::function<void(KeepPlace&)> prepare;
    std::function<void(KeepPlace&)> reorder;
    // The selected object is deleted after the re-order.
    bool deleted = false;
  };
  const auto nothing = [](KeepPlace&) {};
  const auto by_cpu = [](KeepPlace& test) {
    test.rows_.sort_by("cpu", false);
    test.table_->catch_up();
  };
  const auto other_tab_sorts_by_name = [](KeepPlace& test) { test.other_tab_sorts("name"); };
  const Case cases[] = {
      {"the other split tab sorts by name, descending", nothing, other_tab_sorts_by_name},
      {"a metrics round moves every row of a table sorted by CPU", by_cpu,
       [](KeepPlace& test) {
         metrics_round(test.rows_, 1);
         test.table_->catch_up();
       }},
      {"a metrics round moves the selected pod of a table sorted by CPU to the bottom", by_cpu,
       [](KeepPlace& test) {
         const auto row = test.table_->table_model().row_at(SELECTED);
         const auto idle = table_test::pod_metrics(row->meta.name, *row->meta.namespace_, 1, 1);
         test.rows_.handle(HandleEvent::InitApply{idle});
         test.rows_.handle(HandleEvent::InitDone{POD_METRICS});
         test.table_->catch_up();
       }},
      {"the selected object is deleted once the other split tab's sort took it out of view", nothing,
       [](KeepPlace& test) {
         const auto objects = test.table_->selected_entity();
         test.other_tab_sorts("name");
         ASSERT_EQ(objects.size(), 1U);
         test.rows_.handle(HandleEvent::Delete{objects.front()});
         test.table_->catch_up();
       },
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fresh();
    test.prepare(*this);
    ASSERT_EQ(table_->verticalScrollBar()->value(), 0);
    table_->selectRow(SELECTED);
    const auto chosen = *table_->table_model().uid_at(SELECTED);

    test.reorder(*this);
    EXPECT_EQ(table_->verticalScrollBar()->value(), 0);
    const auto row = table_->table_model().row_of(chosen);
    if (test.deleted) {
      EXPECT_FALSE(row.has_value());
      EXPECT_TRUE(table_->selected().empty());
      continue;
    }
    ASSERT_TRUE(row.has_value());
    // The re-order took the object out of the view at the top.
    EXPECT_GE(table_->verticalHeader()->sectionPosition(*row), table_->viewport()->height());
    EXPECT_EQ(table_->selected(), std::vector<int>{*row});
    EXPECT_EQ(table_->currentIndex().row(), *row);
  }
}

// A sort clicked in this table: the selected row that was in view stays where it was drawn, or as
// near as the table's ends allow; a selection out of view leaves the first visible object in its place.
TEST_F(KeepPlace, ThisTabsSortKeepsTheSelectedRowWhereItWasDrawn) {
  enum class Kept {
    // The selected row (the current one of several) keeps its top.
    Selected,
    // The selected row comes to the end of the table and is wholly in view there.
    SelectedAtTheEnd,
    // The first visible object keeps its top.
    FirstVisible,
  };
  struct Case {
    const char* name;
    // The table is scrolled a third of a row past this row; at the top with none.
    std::optional<int> scrolled;
    // Selected in this order: the last one is the current row.
    std::vector<int> selected;
    const char* column;
    Qt::SortOrder order;
    Kept kept;
  };
  const Case cases[] = {
      {"in the middle of the table", 1000, {1003}, "restart", Qt::DescendingOrder, Kept::Selected},
      {"at the top of the table, which the view leaves", std::nullopt, {8}, "restart", Qt::DescendingOrder,
       Kept::Selected},
      {"at the top, sorted to the end of the table", std::nullopt, {3}, "name", Qt::DescendingOrder,
       Kept::SelectedAtTheEnd},
      {"several selected: the current one", 1000, {1002, 1006}, "restart", Qt::DescendingOrder, Kept::Selected},
      {"a selection out of view", 1000, {3}, "restart", Qt::DescendingOrder, Kept::FirstVisible},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fresh();
    auto& model = table_->table_model();
    for (const int row : test.selected) {
      table_->selectionModel()->setCurrentIndex(model.index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (test.scrolled) scroll_to(*test.scrolled);
    const int current = test.selected.back();
    const auto chosen = *model.uid_at(current);
    const int drawn = table_->rowViewportPosition(current);
    const auto first = in_view(*table_).front();

    table_->sortByColumn(column_of(*table_, test.column), test.order);
    const auto row = model.row_of(chosen);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(table_->currentIndex().row(), *row);
    EXPECT_EQ(table_->selected().size(), test.selected.size());
    const int top = table_->rowViewportPosition(*row);
    switch (test.kept) {
      case Kept::Selected:
        EXPECT_EQ(top, drawn) << "the selected row moved from row " << current << " to " << *row;
        break;
      case Kept::SelectedAtTheEnd:
        EXPECT_EQ(*row, model.rowCount() - 1 - current);
        EXPECT_GE(top, 0);
        EXPECT_LE(top + table_->rowHeight(*row), table_->viewport()->height());
        break;
      case Kept::FirstVisible: {
        const auto kept = model.row_of(first.uid);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(table_->rowViewportPosition(*kept), first.top);
        break;
      }
    }
  }
}

TEST_F(KeepPlace, AtTheTopTheTableStaysAtTheTop) {
  fresh();
  table_->verticalScrollBar()->setValue(0);
  other_tab_sorts("restart");
  EXPECT_EQ(table_->verticalScrollBar()->value(), 0);
  EXPECT_EQ(first_in_view(*table_), table_->table_model().row_at(0)->meta.name);
}

// Every table over the rows shows the column and direction the rows are sorted by, whichever
// table sorted them; rows no table sorted yet show no chevron.
TEST_F(KeepPlace, EveryHeaderShowsHowTheSharedRowsAreSorted) {
  const auto indicator = [](const Table& table) {
    const auto* header = table.horizontalHeader();
    return std::pair(header->sortIndicatorSection(), header->sortIndicatorOrder());
  };
  fresh();
  const auto other = make_table();
  EXPECT_EQ(indicator(*table_).first, -1);
  const int restarts = column_of(*table_, "restart");
  const int node = column_of(*table_, "node");

  other->sortByColumn(restarts, Qt::DescendingOrder);
  table_->catch_up();
  EXPECT_EQ(indicator(*table_), std::pair(restarts, Qt::DescendingOrder));
  EXPECT_EQ(indicator(*make_table()), std::pair(restarts, Qt::DescendingOrder));

  // A click on another column's header sorts it ascending (Qt's first click); the other table follows.
  auto* header = other->horizontalHeader();
  ui_test::click(header->viewport(),
                 QPoint(header->sectionViewportPosition(node) + header->sectionSize(node) / 2, header->height() / 2));
  EXPECT_EQ(indicator(*other), std::pair(node, Qt::AscendingOrder));
  {
    const auto locked = rows_.lock_rows();
    EXPECT_EQ(locked->data().sort_column(), "node");
    EXPECT_TRUE(locked->data().ascending());
  }
  table_->catch_up();
  EXPECT_EQ(indicator(*table_), std::pair(node, Qt::AscendingOrder));
}

}  // namespace
