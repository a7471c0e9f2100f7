// What a live table leaves on screen is what a fresh paint of its rows draws at the same clock,
// whatever moved its pixels since: rows coming, going, changing and sorted, a filter, the user's
// scrolling, resizing, selecting and pointing, the table hidden and shown again; and as time
// passes, ages and last restarts tick and warning dots pulse wherever their rows went.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/style.h"
#include "app/controls/table/cell_delegate.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"
#include "ui/pictures.h"
#include "ui/ui_actions.h"

namespace {

using namespace std::chrono_literals;
using controls::table::Table;
using row_set::HandleEvent;
using Clock = std::chrono::system_clock;

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};
// The test's clock starts here; the pods were created up to a few minutes before.
const Clock::time_point START = Clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1)) + 1h;
// The young pod's number; it sorts last by name.
constexpr int YOUNG = 999;

// Pod `number`, named to sort with the number: its age and last restart differ from its
// neighbours', from seconds to minutes; `restarted_later` moves its last restart on (a change).
entity::Entity numbered_pod(int number, std::chrono::seconds restarted_later = 0s, bool warned = false) {
  if (number == YOUNG) return table_test::pod_since("zz-young", table_test::uid(YOUNG), START - 20s, START - 9s, warned);
  const auto created = START - std::chrono::seconds(7 * number + 3);
  auto restarted = START - std::chrono::seconds(5 * number + 2) + restarted_later;
  const bool has_restarted = number % 2 == 1 || restarted_later > 0s;
  return table_test::pod_since(table_test::pod_name(number), table_test::uid(number), created,
                               has_restarted ? std::optional(restarted) : std::nullopt, warned);
}

// What a widget repaints.
class PaintedRegion final : public QObject {
 public:
  explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

QImage as_rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The pixels of `table`'s viewport as the screen holds them (the window's backing store, not a
// paint made for the asking).
QImage on_screen(Table& table) {
  auto* area = table.viewport();
  const QPoint at = area->mapTo(&table, QPoint(0, 0));
  return as_rgb(table.screen()->grabWindow(table.winId(), at.x(), at.y(), area->width(), area->height()).toImage());
}

// What the user did that a fresh paint must do again: the name filter and where the pointer rests.
struct UserState {
  QString filter;
  std::optional<QPoint> pointer;
};

// A fresh paint of what `live` shows: a new table over the same rows at the same clock, given the
// live one's size, columns, scrolling and selection and the user's filter and pointer, painted
// once whole.
QImage fresh_paint(const Table& live, row_set::RowSet rows, Clock::time_point now, const UserState& user) {
  Table fresh(controls::style::Style::dark(), std::move(rows));
  fresh.set_clock([now] { return now; });
  fresh.resize(live.size());
  // The bars as the live table shows them: one that came or went would fit the first column again.
  const auto policy = [](const QScrollBar* bar) { return bar->isVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  fresh.setHorizontalScrollBarPolicy(policy(live.horizontalScrollBar()));
  fresh.setVerticalScrollBarPolicy(policy(live.verticalScrollBar()));
  // Kept off the screen: a window shown would take the live one's activation, which repaints it whole.
  fresh.setAttribute(Qt::WA_DontShowOnScreen);
  fresh.show();
  fresh.set_filter(user.filter);
  fresh.catch_up();
  // The columns and bars as the live table has them, once the fresh one laid out its rows.
  auto* header = fresh.horizontalHeader();
  const auto* live_header = live.horizontalHeader();
  const auto alike = [&] {
    for (int visual = 0; visual < header->count(); ++visual) {
      header->moveSection(header->visualIndex(live_header->logicalIndex(visual)), visual);
    }
    for (int column = 0; column < header->count(); ++column) header->resizeSection(column, live.columnWidth(column));
    fresh.horizontalScrollBar()->setValue(live.horizontalScrollBar()->value());
    fresh.verticalScrollBar()->setValue(live.verticalScrollBar()->value());
    for (int column = 0; column < header->count(); ++column) {
      if (header->sectionViewportPosition(column) != live_header->sectionViewportPosition(column) ||
          fresh.columnWidth(column) != live.columnWidth(column)) {
        return false;
      }
    }
    return fresh.viewport()->size() == live.viewport()->size() &&
           fresh.horizontalScrollBar()->value() == live.horizontalScrollBar()->value() &&
           fresh.verticalScrollBar()->value() == live.verticalScrollBar()->value();
  };
  EXPECT_TRUE(ui_test::wait_until(alike)) << "a fresh table cannot be laid out as the live one";
  for (const int row : live.selected()) {
    fresh.selectionModel()->select(fresh.table_model().index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (user.pointer) ui_test::hover(fresh.viewport(), *user.pointer);
  return as_rgb(fresh.viewport()->grab().toImage());
}

// Antialiased edges drawn at another height differ by a unit of a channel (the rasterizer's
// rounding), and the table moves such pixels between heights; anything drawn otherwise differs by
// far more.
constexpr int ROUNDING = 2;

bool differs(QRgb shown, QRgb fresh) {
  return std::abs(qRed(shown) - qRed(fresh)) > ROUNDING || std::abs(qGreen(shown) - qGreen(fresh)) > ROUNDING ||
         std::abs(qBlue(shown) - qBlue(fresh)) > ROUNDING;
}

// Where two paints of a viewport differ; empty when they show the same.
QRect difference(const QImage& shown, const QImage& fresh) {
  if (shown.size() != fresh.size()) return shown.rect() | fresh.rect();
  QRect found;
  for (int y = 0; y < shown.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      if (differs(a[x], b[x])) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

// The area told by the cell at its top left.
std::string told(const Table& table, const QRect& area) {
  std::ostringstream text;
  const int row = table.rowAt(area.top());
  const int column = table.columnAt(area.left());
  text << "pixels (" << area.left() << ", " << area.top() << ") to (" << area.right() << ", " << area.bottom()
       << ") differ, from the cell of ";
  if (const auto shown_row = table.table_model().row_at(row)) {
    text << shown_row->meta.name;
  } else {
    text << "no row";
  }
  text << " in column " << (column >= 0 ? table.table_model().columns()[static_cast<std::size_t>(column)].name : "none");
  return text.str();
}

class ScreenPixels : public ::testing::Test {
 protected:
  void SetUp() override { common::install_main_thread(std::make_shared<app::QtMainThread>()); }

  void TearDown() override { close_table(); }

  void close_table() {
    if (table_) rows_.drop_handler(handler_);
    table_.reset();
  }

  // A table of `count` pods (every other number, so that others can come between them) and the
  // young pod after them, at the top; wide enough for every column when `size` is.
  void show_pods(int count, QSize size, bool warned = false) {
    std::vector<entity::Entity> objects;
    for (int i = 1; i <= count; ++i) objects.push_back(numbered_pod(2 * i, 0s, warned));
    objects.push_back(numbered_pod(YOUNG, 0s, warned));
    rows_ = table_test::listed(PODS, objects);
    table_ = std::make_unique<Table>(controls::style::Style::dark(), rows_);
    table_->set_clock([this] { return now_; });
    handler_ = controls::table::follow_rows(rows_, *table_);
    table_->resize(size);
    table_->show();
    ASSERT_TRUE(ui_test::wait_until([&] { return table_->windowHandle() && table_->windowHandle()->isExposed(); }));
  }

  // The viewport point on a row's cell of a column, a little right of the cell's start (on a
  // link's text in a link column).
  QPoint on_cell(int row, const std::string& column) const {
    const QRect cell = table_->visualRect(table_->table_model().index(row, table_test::column_of(*table_, column)));
    return {cell.left() + 8, cell.center().y()};
  }

  void point_at(QPoint at) {
    user_.pointer = at;
    ui_test::hover(table_->viewport(), at);
  }

  void leave() {
    user_.pointer.reset();
    ui_test::leave(table_->viewport());
  }

  void click_header(const std::string& column) {
    auto* header = table_->horizontalHeader();
    const int section = table_test::column_of(*table_, column);
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    ui_test::click(header->viewport(), QPoint(x, header->height() / 2));
  }

  // Time passes: the clock moves on and the table's running clock of ages ticks once, as it does
  // each second.
  void pass(std::chrono::seconds time) {
    now_ += time;
    for (auto* timer : table_->findChildren<QTimer*>()) {
      if (!timer->isActive() || timer->interval() != 1000) continue;
      QTimerEvent tick(timer->timerId());
      QCoreApplication::sendEvent(timer, &tick);
    }
  }

  // The table takes what the rows did, and what it then leaves on screen becomes a fresh paint.
  void expect_fresh(const std::string& after) {
    ASSERT_TRUE(ui_test::wait_for_posted());
    table_->catch_up();
    // The bars come and go after the rows, by a queued call.
    ASSERT_TRUE(ui_test::wait_for_posted());
    const QImage fresh = fresh_paint(*table_, rows_, now_, user_);
    QImage shown;
    const bool same = ui_test::wait_until(
        [&] {
          shown = on_screen(*table_);
          return difference(shown, fresh).isEmpty();
        },
        3000);
    if (same) return;
    ui_test::save_picture(shown, ui_test::PictureFolder::Screenshots, QStringLiteral("table-pixels-shown.png"));
    ui_test::save_picture(fresh, ui_test::PictureFolder::Screenshots, QStringLiteral("table-pixels-fresh.png"));
    ADD_FAILURE() << "after " << after << ": " << told(*table_, difference(shown, fresh));
  }

  row_set::RowSet rows_{PODS};
  std::unique_ptr<Table> table_;
  boost::uuids::uuid handler_{};
  Clock::time_point now_ = START;
  UserState user_;
};

TEST_F(ScreenPixels, EachMoveOfTheRowsShowsAFreshPaintAsTimePasses) {
  struct Case {
    const char* what;
    int pods;
    QSize size;
    std::function<void()> act;
  };
  const auto add = [](int number) { return HandleEvent::Apply{numbered_pod(number)}; };
  const auto remove = [](int number) { return HandleEvent::Delete{numbered_pod(number)}; };
  const std::vector<Case> cases = {
      {"pods coming in above the young one, which moves where nothing was drawn", 6, {1100, 300},
       [&] {
         rows_.handle(add(3));
         rows_.handle(add(5));
       }},
      {"pods going above the young one", 6, {1100, 300},
       [&] {
         rows_.handle(remove(2));
         rows_.handle(remove(6));
       }},
      {"a pod coming in above, scrolled down", 40, {1100, 300},
       [&] {
         table_->verticalScrollBar()->setValue(7 * table_->rowHeight(0) + 5);
         expect_fresh("the scroll");
         rows_.handle(add(3));
       }},
      {"a pod changed", 6, {1100, 300}, [&] { rows_.handle(HandleEvent::Apply{numbered_pod(4, 30s)}); }},
      {"a sort by age from the header", 6, {1100, 300}, [&] { click_header("age"); }},
      {"the wheel", 40, {1100, 300}, [&] { ui_test::wheel(table_->viewport()); }},
      {"the scroll bar dragged a few pixels", 40, {1100, 300},
       [&] { table_->verticalScrollBar()->setValue(13); }},
      {"scrolled sideways", 6, {950, 300},
       [&] { table_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->maximum()); }},
      {"scrolled sideways a little", 6, {950, 300}, [&] { table_->horizontalScrollBar()->setValue(7); }},
      {"the window made narrower and taller", 6, {1100, 300}, [&] { table_->resize(700, 420); }},
      {"a column made wider", 6, {1100, 300},
       [&] {
         table_->horizontalHeader()->resizeSection(table_test::column_of(*table_, "cpu"), 140);
       }},
      {"a column moved", 6, {1100, 300},
       [&] {
         auto* header = table_->horizontalHeader();
         header->moveSection(header->visualIndex(table_test::column_of(*table_, "age")), 1);
       }},
      {"a row selected, then pods coming in above it", 6, {1100, 300},
       [&] {
         ui_test::click(table_->viewport(), on_cell(3, "cpu"));
         expect_fresh("the click");
         rows_.handle(add(1));
       }},
      {"the pointer on a link, then pods coming in above it", 6, {1100, 300},
       [&] {
         point_at(on_cell(3, "name"));
         expect_fresh("pointing");
         rows_.handle(add(1));
       }},
      {"the pointer on a link while the wheel scrolls", 40, {1100, 300},
       [&] {
         point_at(on_cell(3, "name"));
         ui_test::wheel(table_->viewport(), on_cell(3, "name"));
       }},
      {"hidden while pods come in, shown again", 6, {1100, 300},
       [&] {
         leave();
         table_->hide();
         rows_.handle(add(3));
         table_->show();
       }},
      {"a filter", 6, {1100, 300},
       [&] {
         user_.filter = QStringLiteral("young");
         table_->set_filter(user_.filter);
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    close_table();
    now_ = START;
    user_ = {};
    show_pods(test.pods, test.size);
    expect_fresh("showing");
    test.act();
    expect_fresh("the move");
    for (const auto time : {1s, 11s, 47s}) {
      pass(time);
      expect_fresh("time passing");
    }
  }
}

// The warning dots pulse on a clock of their own, which a fresh paint cannot share: each one is
// repainted where its row is drawn now, whatever moved its pixels.
TEST_F(ScreenPixels, WarningDotsPulseWhereTheirRowsAreDrawnNow) {
  const struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"the bar dragged a few pixels", [&] { table_->verticalScrollBar()->setValue(13); }},
      {"scrolled sideways", [&] { table_->horizontalScrollBar()->setValue(7); }},
      {"a pod coming in above", [&] { rows_.handle(HandleEvent::Apply{numbered_pod(1, 0s, true)}); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    close_table();
    show_pods(40, {950, 300}, true);
    // Activated and painted whole before the move: nothing repaints every dot but their clock.
    ASSERT_TRUE(ui_test::wait_until([&] { return table_->isActiveWindow(); }));
    ASSERT_TRUE(ui_test::wait_for_posted());
    table_->viewport()->repaint();
    test.act();
    ASSERT_TRUE(ui_test::wait_for_posted());
    table_->catch_up();
    PaintedRegion repainted(table_->viewport());
    QRegion dots;
    const int name = table_test::column_of(*table_, "name");
    for (int row = table_->rowAt(0); row >= 0 && row < table_->table_model().rowCount(); ++row) {
      const QRect cell = table_->visualRect(table_->table_model().index(row, name));
      if (cell.top() >= table_->viewport()->height()) break;
      dots += controls::table::CellDelegate::dot_rect(cell) & table_->viewport()->rect();
    }
    ASSERT_FALSE(dots.isEmpty());
    EXPECT_TRUE(ui_test::wait_until([&] { return (dots - repainted.painted).isEmpty(); }, 3000))
        << "a dot not repainted, the first at y = " << (dots - repainted.painted).boundingRect().top();
  }
}

// Any sequence of what rows and users do, checked against a fresh paint after each step.
TEST_F(ScreenPixels, ARandomSequenceShowsAFreshPaintAfterEachStep) {
  show_pods(30, {900, 320});
  std::mt19937 random(72);
  const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const auto visible_row = [&] {
    const int first = std::max(table_->rowAt(0), 0);
    const int last = table_->rowAt(table_->viewport()->height() - 1);
    const int end = last < 0 ? table_->table_model().rowCount() - 1 : last;
    return first + pick(std::max(1, end - first + 1));
  };
  const auto some_pod = [&] { return 1 + pick(62); };
  const auto has_rows = [&] { return table_->table_model().rowCount() > 0; };
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"pods come, change and go in one frame",
       [&] {
         for (int i = 1 + pick(8); i > 0; --i) {
           switch (pick(3)) {
             case 0:
               rows_.handle(HandleEvent::Apply{numbered_pod(some_pod())});
               break;
             case 1:
               rows_.handle(HandleEvent::Apply{numbered_pod(some_pod(), std::chrono::seconds(1 + pick(90)))});
               break;
             default:
               rows_.handle(HandleEvent::Delete{numbered_pod(some_pod())});
               break;
           }
         }
       }},
      {"a pod comes", [&] { rows_.handle(HandleEvent::Apply{numbered_pod(some_pod())}); }},
      {"a pod goes", [&] { rows_.handle(HandleEvent::Delete{numbered_pod(some_pod())}); }},
      {"a pod changes",
       [&] { rows_.handle(HandleEvent::Apply{numbered_pod(some_pod(), std::chrono::seconds(1 + pick(90)))}); }},
      {"a sort from the header",
       [&] {
         const char* columns[] = {"name", "age", "last_restart", "restart"};
         click_header(columns[pick(4)]);
       }},
      {"a filter",
       [&] {
         const char* filters[] = {"", "pod-0000", "1", "young", ""};
         user_.filter = QString::fromUtf8(filters[pick(5)]);
         table_->set_filter(user_.filter);
       }},
      {"the wheel", [&] { ui_test::wheel(table_->viewport(), user_.pointer.value_or(QPoint(50, 50))); }},
      {"the bar dragged", [&] { table_->verticalScrollBar()->setValue(pick(table_->verticalScrollBar()->maximum() + 1)); }},
      {"scrolled sideways",
       [&] { table_->horizontalScrollBar()->setValue(pick(table_->horizontalScrollBar()->maximum() + 1)); }},
      {"resized", [&] { table_->resize(600 + pick(500), 200 + pick(300)); }},
      {"a column resized",
       [&] { table_->horizontalHeader()->resizeSection(1 + pick(table_->horizontalHeader()->count() - 1), 40 + pick(160)); }},
      {"a column moved",
       [&] {
         const int count = table_->horizontalHeader()->count();
         table_->horizontalHeader()->moveSection(pick(count), pick(count));
       }},
      {"a row clicked",
       [&] {
         if (!has_rows()) return;
         point_at(on_cell(visible_row(), "cpu"));
         ui_test::click(table_->viewport(), *user_.pointer);
       }},
      {"a row added to the selection",
       [&] {
         if (!has_rows()) return;
         point_at(on_cell(visible_row(), "cpu"));
         ui_test::click(table_->viewport(), *user_.pointer, Qt::ControlModifier);
       }},
      {"the next row chosen with the keyboard", [&] { ui_test::key(table_.get(), pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up); }},
      {"the pointer on a link",
       [&] {
         if (has_rows()) point_at(on_cell(visible_row(), pick(2) == 0 ? "name" : "node"));
       }},
      {"the pointer gone", [&] { leave(); }},
      {"hidden while a pod comes, shown again",
       [&] {
         leave();
         table_->hide();
         rows_.handle(HandleEvent::Apply{numbered_pod(some_pod())});
         table_->show();
       }},
  };
  for (int step = 0; step < 200; ++step) {
    const auto& [what, act] = actions[static_cast<std::size_t>(pick(static_cast<int>(actions.size())))];
    SCOPED_TRACE(testing::Message() << "step " << step << ": " << what);
    act();
    pass(std::chrono::seconds(pick(20)));
    expect_fresh(what);
    if (HasFailure()) return;
  }
}

}  // namespace
