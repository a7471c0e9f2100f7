// The table's item model driven through random sequences of inserts, updates, deletes, re-lists,
// sorts and filters, with the rows changed on a worker thread as a watch changes them. Qt's model
// tester checks every notification; a shadow list rebuilt from the notifications alone must name
// the same objects, in the same order, as the rows the row set shows.

#include <gtest/gtest.h>

#include <QHeaderView>

#include <QAbstractItemModelTester>
#include <QApplication>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"

namespace {

using controls::table::Table;
using controls::table::TableModel;
using row_set::HandleEvent;
using row_set::RowUid;
using table_test::pod;

std::vector<std::string> failures;

void record_failures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QStringLiteral("FAIL"))) {
    failures.push_back(message.toStdString());
  }
}

// The objects a view built only from the model's notifications would show.
class Shadow {
 public:
  explicit Shadow(const TableModel& model) : model_(model) {
    rebuild();
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { rebuild(); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
      for (int row = first; row <= last; ++row) uids_.insert(uids_.begin() + row, *model_.uid_at(row));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
      uids_.erase(uids_.begin() + first, uids_.begin() + last + 1);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                       const auto moved = uids_[static_cast<std::size_t>(first)];
                       uids_.erase(uids_.begin() + first);
                       uids_.insert(uids_.begin() + (destination > first ? destination - 1 : destination), moved);
                     });
  }

  const std::vector<RowUid>& uids() const { return uids_; }

 private:
  void rebuild() {
    uids_.clear();
    for (int row = 0; row < model_.rowCount(); ++row) uids_.push_back(*model_.uid_at(row));
  }

  const TableModel& model_;
  std::vector<RowUid> uids_;
};

std::vector<RowUid> shown_uids(const row_set::RowSet& rows) {
  const auto locked = rows.lock_rows();
  std::vector<RowUid> uids;
  for (std::size_t i = 0; i < locked->size(); ++i) {
    uids.push_back(row_set::RowTraits<entity::Entity>::uid(locked->shown_row(i)->raw));
  }
  return uids;
}

TEST(TableModel, FollowsRandomChangesFromAWorkerExactly) {
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  const auto previous_handler = qInstallMessageHandler(record_failures);
  failures.clear();

  for (unsigned seed : {1U, 2U, 3U}) {
    SCOPED_TRACE(seed);
    const entity::EntityType kind = entity::EntityType::PodListWithMetrics{};
    row_set::RowSet rows(kind);
    Table table(controls::style::Style::dark(), rows);
    table.resize(900, 400);
    table.show();
    QAbstractItemModelTester tester(&table.table_model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    Shadow shadow(table.table_model());
    const auto handler = controls::table::follow_rows(rows, table);

    std::vector<std::string> mismatches;
    std::atomic<bool> done = false;
    std::thread worker([&] {
      std::mt19937 random(seed);
      std::vector<int> live;
      int next = 0;
      const auto make = [&](int number) {
        // Names and restart counts change with every update, so rows move whatever the sort column.
        const int version = static_cast<int>(random() % 1000);
        return pod("pod-" + std::to_string(version) + "-" + std::to_string(number), table_test::uid(number),
                   {{"app", version % 2 == 0}}, version);
      };
      for (int step = 0; step < 400; ++step) {
        const auto choice = random() % 100;
        if (choice < 35 || live.empty()) {
          live.push_back(next);
          rows.handle(HandleEvent::Apply{make(next++)});
        } else if (choice < 70) {
          rows.handle(HandleEvent::Apply{make(live[random() % live.size()])});
        } else if (choice < 85) {
          const auto at = random() % live.size();
          rows.handle(HandleEvent::Delete{pod("gone", table_test::uid(live[at]))});
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (choice < 90) {
          // A re-list that no longer finds some objects and finds new ones.
          rows.handle(HandleEvent::InitStart{kind});
          std::vector<int> kept;
          for (const int number : live) {
            if (random() % 4 == 0) continue;
            kept.push_back(number);
            rows.handle(HandleEvent::InitApply{make(number)});
          }
          kept.push_back(next);
          rows.handle(HandleEvent::InitApply{make(next++)});
          live = kept;
          rows.handle(HandleEvent::InitDone{kind});
        } else if (choice < 96) {
          const int column = static_cast<int>(random() % 11);
          const auto order = random() % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
          common::run_on_main([&] { table.horizontalHeader()->setSortIndicator(column, order); });
        } else {
          const auto filter = random() % 2 == 0 ? std::string() : std::to_string(random() % 10);
          common::run_on_main([&] { table.set_filter(QString::fromStdString(filter)); });
        }
        common::run_on_main([&] {
          table.repaint();
          if (shadow.uids() != shown_uids(rows) || table.table_model().rowCount() != static_cast<int>(shadow.uids().size())) {
            mismatches.push_back("step " + std::to_string(step));
          }
        });
      }
      done = true;
    });
    // The worker waits on this thread for every change: run its hops until it is done.
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    rows.drop_handler(handler);
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
  }
  qInstallMessageHandler(previous_handler);
  EXPECT_TRUE(failures.empty()) << failures.front();
}

}  // namespace

namespace {

// A watch can list the rows between the table's construction and its handler: the table shows
// them all the same, and follows what comes after.
TEST(TableModel, RowsListedBeforeTheHandlerAreShown) {
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  const entity::EntityType kind = entity::EntityType::PodListWithMetrics{};
  row_set::RowSet rows(kind);
  Table table(controls::style::Style::dark(), rows);
  rows.handle(HandleEvent::InitStart{kind});
  for (int i = 0; i < 3; ++i) rows.handle(HandleEvent::InitApply{pod("early-" + std::to_string(i), table_test::uid(i))});
  rows.handle(HandleEvent::InitDone{kind});
  ASSERT_EQ(table.table_model().rowCount(), 0);

  const auto handler = controls::table::follow_rows(rows, table);
  EXPECT_EQ(table.table_model().rowCount(), 3);
  // The worker waits on the main thread's event loop while the table applies the change.
  std::atomic<bool> applied = false;
  std::thread worker([&] {
    rows.handle(HandleEvent::Apply{pod("late", table_test::uid(9))});
    applied = true;
  });
  while (!applied) QApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(table.table_model().rowCount(), 4);
  rows.drop_handler(handler);
}

}  // namespace
