// The resource table at 50,000 pod rows, offscreen, all on the main thread unless said: the initial
// fill (table built over rows that exist, to its first paint), one watch update (the change applied
// and its row repainted), 1,000 updates a second for 10 s from a worker (the main thread's share of
// one core), a sort by a header click, a filter keystroke, and scrolling one page (its paint).
// Prints one key=value line; times are thread CPU time of the main thread unless named wall.

#include <fmt/format.h>
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/controls/theme.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "bench/support/main_thread_figures.h"
#include "pod_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::median;
using bench_support::settle;
using bench_support::thread_cpu_ms;

int column_of(const controls::table::Table& table, const char* name) {
  const auto& columns = table.table_model().columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto style = controls::style::Style::dark();
  controls::theme::apply(application, style);
  common::install_main_thread(std::make_shared<app::QtMainThread>());

  constexpr int PODS = 50'000;
  const entity::EntityType kind = entity::EntityType::PodListWithMetrics{};
  row_set::RowSet rows(kind);
  rows.handle(row_set::HandleEvent::InitStart{kind});
  for (int i = 0; i < PODS; ++i) rows.handle(row_set::HandleEvent::InitApply{table_bench::bench_pod(i)});
  rows.handle(row_set::HandleEvent::InitDone{kind});

  // Initial fill: the table over the rows, shown and painted once.
  auto cpu = thread_cpu_ms();
  auto wall = Clock::now();
  controls::table::Table table(style, rows);
  table.resize(1400, 900);
  table.show();
  table.repaint();
  const double fill_ms = thread_cpu_ms() - cpu;
  const double fill_wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
  settle();

  // One watch update of a shown row: the row set changes as the worker changes it, then the table
  // catches up and repaints the row.
  std::vector<double> update_us;
  for (int i = 0; i < 500; ++i) {
    rows.handle(row_set::HandleEvent::Apply{table_bench::bench_pod(0, i + 1)});
    cpu = thread_cpu_ms();
    table.catch_up();
    settle();
    update_us.push_back((thread_cpu_ms() - cpu) * 1e3);
  }

  // 1,000 updates a second for 10 s from a worker, through the table's row-set handler.
  const auto handler = controls::table::follow_rows(rows, table);
  // The main thread sleeps in its event loop between changes, as the application's does.
  QEventLoop loop;
  std::thread worker([&] {
    std::mt19937 random(7);
    const auto start = Clock::now();
    for (int i = 0; i < 10'000; ++i) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * i));
      rows.handle(row_set::HandleEvent::Apply{table_bench::bench_pod(static_cast<int>(random() % PODS), i + 1000)});
    }
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  cpu = thread_cpu_ms();
  wall = Clock::now();
  loop.exec();
  const double churn_cpu_ms = thread_cpu_ms() - cpu;
  const double churn_wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
  worker.join();
  rows.drop_handler(handler);
  settle();

  // A header click: sort by age (descending, then ascending), then back by name.
  std::vector<double> sort_ms;
  for (const auto& [column, order] : {std::pair{"age", Qt::DescendingOrder}, std::pair{"age", Qt::AscendingOrder},
                                      std::pair{"name", Qt::AscendingOrder}}) {
    cpu = thread_cpu_ms();
    table.horizontalHeader()->setSortIndicator(column_of(table, column), order);
    table.repaint();
    sort_ms.push_back(thread_cpu_ms() - cpu);
  }

  // Filter keystrokes: "w", "wo", then cleared.
  std::vector<double> filter_ms;
  for (const char* text : {"w", "wo", ""}) {
    cpu = thread_cpu_ms();
    table.set_filter(QString::fromUtf8(text));
    table.repaint();
    filter_ms.push_back(thread_cpu_ms() - cpu);
  }

  // Scrolling a page: its paint.
  std::vector<double> page_ms;
  auto* bar = table.verticalScrollBar();
  for (int i = 0; i < 60; ++i) {
    bar->setValue(bar->value() + bar->pageStep());
    settle();
    cpu = thread_cpu_ms();
    table.viewport()->repaint();
    page_ms.push_back(thread_cpu_ms() - cpu);
  }

  fmt::print(
      "rows={} fill_ms={:.1f} fill_wall_ms={:.1f} update_us_median={:.1f} update_us_max={:.1f} "
      "churn_updates_per_s={:.0f} churn_main_cpu_share={:.1f}% sort_ms={:.1f}/{:.1f}/{:.1f} "
      "filter_ms={:.1f}/{:.1f}/{:.1f} page_paint_ms_median={:.2f} page_paint_ms_max={:.2f}\n",
      PODS, fill_ms, fill_wall_ms, median(update_us), *std::max_element(update_us.begin(), update_us.end()),
      10'000.0 / (churn_wall_ms / 1e3), 100.0 * churn_cpu_ms / churn_wall_ms, sort_ms[0], sort_ms[1], sort_ms[2],
      filter_ms[0], filter_ms[1], filter_ms[2], median(page_ms), *std::max_element(page_ms.begin(), page_ms.end()));
  return 0;
}
