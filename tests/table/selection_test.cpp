// The selection belongs to objects: it follows the selected object when a row is inserted above it,
// when the rows are listed again, sorted or filtered.

#include <gtest/gtest.h>

#include <QHeaderView>

#include <memory>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"
#include "ui/ui_actions.h"

namespace {

using controls::table::Table;
using row_set::HandleEvent;
using table_test::pod;
using table_test::uid;

// Names of the table's selected objects, in the order the table gives them; an object without a
// name adds an empty string, so the vector's length still counts the selection.
std::vector<std::string> selected_names(const Table& table) {
  std::vector<std::string> names;
  for (const auto& object : table.selected_entity()) {
    names.emplace_back(object.metadata().name().value_or(std::string_view{}));
  }
  return names;
}

class TableSelection : public ::testing::Test {
 protected:
  // The main thread is installed before the table is built. The table is sized and shown so that
  // clicks land on drawn cells, and only then is it set to follow the row set.
  void SetUp() override {
    common::install_main_thread(std::make_shared<app::QtMainThread>());
    table_ = std::make_unique<Table>(controls::style::Style::dark(), rows_);
    table_->set_target(&receiver_);
    table_->resize(900, 300);
    table_->show();
    controls::table::follow_rows(rows_, *table_);
  }

  // A plain click on a cell of the row that holds no link.
  void click_row(int row) {
    const auto index = table_->table_model().index(row, 2);
    ui_test::click(table_->viewport(), table_->visualRect(index).center());
  }

  const entity::EntityType kind_ = entity::EntityType::PodListWithMetrics{};
  // Uids 2, 4 and 6 and the names web-b, web-d and web-f leave gaps, so the tests can add web-a
  // (uid 1) above web-b and web-0 above everything.
  row_set::RowSet rows_ =
      table_test::listed(kind_, {pod("web-b", uid(2)), pod("web-d", uid(4)), pod("web-f", uid(6))});
  table_test::RecordingReceiver receiver_;
  std::unique_ptr<Table> table_;
};

TEST_F(TableSelection, FollowsTheObjectAcrossAnInsertAboveAndARelist) {
  click_row(1);
  ASSERT_EQ(selected_names(*table_), std::vector<std::string>{"web-d"});

  // web-a sorts above web-d, so once catch_up applies the pending change, web-d moves from row 1
  // to row 2 and the selection has to move with it.
  rows_.handle(HandleEvent::Apply{pod("web-a", uid(1))});
  table_->catch_up();
  EXPECT_EQ(table_->selected(), std::vector<int>{2});
  EXPECT_EQ(selected_names(*table_), std::vector<std::string>{"web-d"});

  // The listing again no longer finds web-b and finds web-0 above everything.
  rows_.handle(HandleEvent::InitStart{kind_});
  // After this listing the rows are web-0, web-a, web-d, web-f. web-d is at row 2 again, now
  // because web-b went and web-0 came.
  for (const auto& object : {pod("web-0", uid(10)), pod("web-a", uid(1)), pod("web-d", uid(4)), pod("web-f", uid(6))}) {
    rows_.handle(HandleEvent::InitApply{object});
  }
  rows_.handle(HandleEvent::InitDone{kind_});
  table_->catch_up();
  EXPECT_EQ(table_->table_model().rowCount(), 4);
  EXPECT_EQ(table_->selected(), std::vector<int>{2});
  EXPECT_EQ(selected_names(*table_), std::vector<std::string>{"web-d"});
}

TEST_F(TableSelection, FollowsTheObjectsThroughSortAndFilter) {
  click_row(0);
  ui_test::click(table_->viewport(), table_->visualRect(table_->table_model().index(2, 2)).center(),
                 Qt::ControlModifier);
  ASSERT_EQ(selected_names(*table_), (std::vector<std::string>{"web-b", "web-f"}));

  // Sorting column 0 descending gives web-f, web-d, web-b, so the two selected objects sit at rows
  // 0 and 2 and their names come in that row order.
  table_->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
  EXPECT_EQ(table_->selected(), (std::vector<int>{0, 2}));
  EXPECT_EQ(selected_names(*table_), (std::vector<std::string>{"web-f", "web-b"}));

  // The filter hides web-b and web-d. web-b drops out of the selection and stays out once the
  // filter is cleared.
  table_->set_filter(QStringLiteral("f"));
  EXPECT_EQ(selected_names(*table_), std::vector<std::string>{"web-f"});
  table_->set_filter(QString());
  EXPECT_EQ(selected_names(*table_), std::vector<std::string>{"web-f"});
}

TEST_F(TableSelection, DeletingTheSelectedObjectSelectsNoOtherObject) {
  click_row(1);
  // With web-d deleted, two rows remain and the selection is empty rather than moved to a
  // neighbour.
  rows_.handle(HandleEvent::Delete{pod("web-d", uid(4))});
  table_->catch_up();
  EXPECT_TRUE(table_->selected().empty());
  EXPECT_EQ(table_->table_model().rowCount(), 2);
}

}  // namespace
