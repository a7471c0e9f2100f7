// The table's item model driven through random sequences of inserts, updates, deletes and re-lists,
// with the rows changed on a worker thread as a watch changes them while the main thread sorts and
// filters. Qt's model tester checks every notification; a shadow list rebuilt from the notifications
// alone must name the same objects as the model at every moment, and once the worker is done and
// the table caught up, the same objects, in the same order, as the rows passing the table's filter.

#include <gtest/gtest.h>

#include <QHeaderView>

#include <QAbstractItemModelTester>
#include <QApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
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

// The rows of the row set that a filter passes.
std::vector<RowUid> shown_uids(const row_set::RowSet& rows, const std::string& filter) {
  const auto locked = rows.lock_rows();
  std::vector<RowUid> uids;
  for (std::size_t i = 0; i < locked->size(); ++i) {
    const auto* row = locked->shown_row(i);
    if (row->meta.name.find(filter) != std::string::npos) uids.push_back(row_set::RowTraits<entity::Entity>::uid(row->raw));
  }
  return uids;
}

std::vector<RowUid> model_uids(const TableModel& model) {
  std::vector<RowUid> uids;
  for (int row = 0; row < model.rowCount(); ++row) uids.push_back(*model.uid_at(row));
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
      for (int step = 0; step < 3000; ++step) {
        const auto choice = random() % 100;
        if (choice < 35 || live.empty()) {
          live.push_back(next);
          rows.handle(HandleEvent::Apply{make(next++)});
        } else if (choice < 70) {
          rows.handle(HandleEvent::Apply{make(live[random() % live.size()])});
        } else if (choice < 97) {
          const auto at = random() % live.size();
          rows.handle(HandleEvent::Delete{pod("gone", table_test::uid(live[at]))});
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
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
        }
        if (step % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      done = true;
    });

    std::mt19937 random(seed);
    std::string filter;
    std::vector<std::string> mismatches;
    while (!done) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      const auto choice = random() % 100;
      if (choice < 3) {
        const int column = static_cast<int>(random() % 11);
        table.horizontalHeader()->setSortIndicator(column, random() % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
      } else if (choice < 6) {
        filter = random() % 2 == 0 ? std::string() : std::to_string(random() % 10);
        table.set_filter(QString::fromStdString(filter));
      }
      table.repaint();
      if (shadow.uids() != model_uids(table.table_model())) mismatches.push_back("while the worker runs");
    }
    worker.join();
    table.catch_up();
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    EXPECT_EQ(shadow.uids(), model_uids(table.table_model()));
    EXPECT_EQ(shadow.uids(), shown_uids(rows, filter));
    rows.drop_handler(handler);
  }
  qInstallMessageHandler(previous_handler);
  EXPECT_TRUE(failures.empty()) << failures.front();
}

}  // namespace

namespace {

// A watch can list the rows between the table's construction and its handler: the table shows
// them all the same, and follows what comes after without holding up the worker.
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
  std::thread worker([&] { rows.handle(HandleEvent::Apply{pod("late", table_test::uid(9))}); });
  worker.join();
  EXPECT_TRUE(ui_test::wait_until([&] { return table.table_model().rowCount() == 4; }));
  rows.drop_handler(handler);
}

}  // namespace
