// The table under a churning watch: the worker that changes the rows never waits for the main
// thread, whatever arrives between two frames is drawn in one paint where it changed what is seen,
// and rows that come or go above the view leave the first visible object where it is drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>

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
using table_test::pod_name;
using table_test::uid;

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};

// Counts the paints of a widget.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

std::vector<std::string> shown_names(const Table& table) {
  std::vector<std::string> names;
  for (int row = 0; row < table.table_model().rowCount(); ++row) names.push_back(table.table_model().row_at(row)->meta.name);
  return names;
}

std::vector<std::string> row_names(const row_set::RowSet& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows.lock_rows()->get_rows()) names.push_back(row.meta.name);
  return names;
}

class LiveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    common::install_main_thread(std::make_shared<app::QtMainThread>());
    // Every fourth number is left free for objects that arrive later between the listed ones.
    std::vector<entity::Entity> objects;
    for (int i = 0; i < 400; ++i) objects.push_back(pod(pod_name(4 * i), uid(4 * i)));
    rows_ = table_test::listed(PODS, objects);
    table_ = std::make_unique<Table>(controls::style::Style::dark(), rows_);
    handler_ = controls::table::follow_rows(rows_, *table_);
    // Narrow: the ages, which repaint on their own clock, are out of view.
    table_->resize(180, 400);
    table_->show();
    ui_test::wait(50);
  }

  void TearDown() override { rows_.drop_handler(handler_); }

  // Runs events until the table shows the rows, then a few frames more.
  void settle() {
    ASSERT_TRUE(ui_test::wait_until([&] { return shown_names(*table_) == row_names(rows_); }));
    ui_test::wait(100);
  }

  int row_height() const { return table_->rowHeight(0); }

  row_set::RowSet rows_{PODS};
  std::unique_ptr<Table> table_;
  boost::uuids::uuid handler_{};
};

TEST_F(LiveTable, ABurstBetweenTwoFramesIsOnePaint) {
  table_->verticalScrollBar()->setValue(100 * row_height());
  ui_test::wait(50);
  PaintCounter counter(table_->viewport());
  // A thousand events from the worker while the main thread is busy: objects come in view and out
  // of it, change and go.
  auto worker = std::async(std::launch::async, [&] {
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
      const int number = static_cast<int>(random() % 1600);
      switch (i % 3) {
        case 0:
          rows_.handle(HandleEvent::Apply{pod(pod_name(number | 1), uid(number | 1))});
          break;
        case 1:
          rows_.handle(HandleEvent::Apply{pod(pod_name(number & ~3), uid(number & ~3), {{"app"}}, i)});
          break;
        default:
          rows_.handle(HandleEvent::Delete{pod(pod_name(number | 1), uid(number | 1))});
          break;
      }
    }
  });
  // A worker that waited for the main thread would not be done: it is then let through.
  const bool waited = worker.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  settle();
  worker.get();
  EXPECT_FALSE(waited) << "the worker waited for the main thread";
  EXPECT_EQ(counter.paints, 1);
}

TEST_F(LiveTable, RowsComingAndGoingAboveKeepTheFirstVisibleObjectInPlace) {
  struct Case {
    const char* name;
    std::vector<HandleEvent> events;
  };
  const std::vector<Case> cases = {
      {"inserted above", {HandleEvent::Apply{pod(pod_name(1), uid(1))}, HandleEvent::Apply{pod(pod_name(5), uid(5))}}},
      {"deleted above",
       {HandleEvent::Delete{pod(pod_name(8), uid(8))}, HandleEvent::Delete{pod(pod_name(12), uid(12))}}},
      {"inserted and deleted below", {HandleEvent::Apply{pod(pod_name(1501), uid(1501))},
                                      HandleEvent::Delete{pod(pod_name(1504), uid(1504))}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Half a row scrolled past the first visible one.
    table_->verticalScrollBar()->setValue(50 * row_height() + row_height() / 2);
    ui_test::wait(50);
    const int first = table_->rowAt(0);
    const auto object = table_->table_model().row_at(first)->meta.name;
    const int top = table_->rowViewportPosition(first);
    PaintCounter counter(table_->viewport());

    for (const auto& event : test.events) rows_.handle(event);
    settle();

    const int now_first = table_->rowAt(0);
    EXPECT_EQ(table_->table_model().row_at(now_first)->meta.name, object);
    EXPECT_EQ(table_->rowViewportPosition(now_first), top);
    // Nothing in view changed: nothing is painted.
    EXPECT_EQ(counter.paints, 0);
  }
}

TEST_F(LiveTable, AtTheTopNewRowsComeIntoView) {
  table_->verticalScrollBar()->setValue(0);
  ui_test::wait(50);
  rows_.handle(HandleEvent::Apply{pod(pod_name(1), uid(1))});
  settle();
  EXPECT_EQ(table_->verticalScrollBar()->value(), 0);
  EXPECT_EQ(table_->table_model().row_at(table_->rowAt(0))->meta.name, pod_name(0));
  EXPECT_EQ(table_->table_model().row_at(table_->rowAt(row_height()))->meta.name, pod_name(1));
}

TEST_F(LiveTable, AFramesChurnIsToldToTheViewAsRuns) {
  // As a churning cluster does between two frames: new objects sorting to the top, most of them
  // gone again, older ones deleted, and objects changed in place.
  int inserted = 0;
  int removed = 0;
  QObject::connect(&table_->table_model(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(&table_->table_model(), &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
  for (int i = 0; i < 16; ++i) {
    rows_.handle(HandleEvent::Apply{pod("a-" + pod_name(100 - i), uid(10000 + i))});
    if (i >= 4) rows_.handle(HandleEvent::Delete{pod("a-" + pod_name(104 - i), uid(10000 + i - 4))});
    rows_.handle(HandleEvent::Delete{pod(pod_name(40 + 4 * i), uid(40 + 4 * i))});
    rows_.handle(HandleEvent::Apply{pod(pod_name(400 + 8 * i), uid(400 + 8 * i), {{"app"}}, i)});
  }
  settle();
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(removed, 1);
}

TEST_F(LiveTable, ATableOutOfSightTakesTheChangesWhenShownAgain) {
  // A table in sight beside it: once it shows the changes, they have reached every table that takes them.
  Table beside(controls::style::Style::dark(), rows_);
  const auto beside_handler = controls::table::follow_rows(rows_, beside);
  beside.resize(180, 400);
  beside.show();
  table_->hide();
  const int before = table_->table_model().rowCount();
  for (int i = 0; i < 50; ++i) rows_.handle(HandleEvent::Apply{pod(pod_name(4 * i + 1), uid(4 * i + 1))});
  EXPECT_TRUE(ui_test::wait_until([&] { return shown_names(beside) == row_names(rows_); }));
  EXPECT_EQ(table_->table_model().rowCount(), before) << "a hidden table took changes";
  rows_.drop_handler(beside_handler);
  table_->show();
  settle();
}

TEST_F(LiveTable, TheWorkerNeverWaitsForTheMainThread) {
  // The main thread runs no event while the worker applies a churn far longer than a frame's worth.
  auto worker = std::async(std::launch::async, [&] {
    for (int i = 0; i < 20000; ++i) {
      const int number = i % 1600;
      rows_.handle(HandleEvent::Apply{pod(pod_name(number | 1), uid(number | 1), {{"app"}}, i)});
      if (i % 2 == 0) rows_.handle(HandleEvent::Delete{pod(pod_name(number | 1), uid(number | 1))});
    }
  });
  // A worker that waited for the main thread would not be done: it is then let through.
  const bool waited = worker.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
  settle();
  worker.get();
  EXPECT_FALSE(waited) << "the worker waited for the main thread";
  // The table then shows the latest state of every object: the very rows the row set holds.
  const auto locked = rows_.lock_rows();
  ASSERT_EQ(static_cast<std::size_t>(table_->table_model().rowCount()), locked->size());
  for (int row = 0; row < table_->table_model().rowCount(); ++row) {
    EXPECT_EQ(table_->table_model().row_at(row), locked->shown_handle(static_cast<std::size_t>(row))) << row;
  }
}

}  // namespace
