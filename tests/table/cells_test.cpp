// What cells show: header titles, the colour of each state and ratio class, ages by the clock the
// table is given, link clicks, and rows the table reads after the rows moved on.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <chrono>
#include <memory>
#include <vector>

#include "app/controls/style.h"
#include "app/controls/table/cell_text.h"
#include "app/controls/table/laid_out_texts.h"
#include "app/controls/table/table.h"
#include "table_fixture.h"
#include <QWindow>

#include "ui/ui_actions.h"

namespace {

using namespace std::chrono_literals;
using controls::style::Style;
using controls::table::Table;
using row_set::CellView;
using row_set::State;

// A paint device that keeps the shapes and texts drawn on it with their boxes, for what pixels
// cannot tell: which word a chip shows.
class DrawingRecorder final : public QPaintDevice {
 public:
  struct Text {
    QString text;
    QRectF box;
  };

  // Takes the extent reported as the device's width and height; the chip test passes the table
  // viewport's size, so the cell rects the table hands out fall inside the device.
  explicit DrawingRecorder(QSize size) : size_(size) {}
  // QPainter reaches the engine through this const method, which is why the engine member is
  // mutable and still records what is drawn.
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<Text>& texts() const { return engine_.texts; }
  const std::vector<QRectF>& shapes() const { return engine_.shapes; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    // Measured as the screen measures, so that texts are laid out as the table lays them out.
    const int dpi = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      // Millimetres come from pixels and dpi with integer division: 1000 px at 96 dpi gives 1000 *
      // 254 / 960 = 264 mm.
      case PdmWidthMM:
        return size_.width() * 254 / (10 * dpi);
      case PdmHeightMM:
        return size_.height() * 254 / (10 * dpi);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return std::numeric_limits<int>::max();
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    // Any metric not listed above reads as zero.
    return 0;
  }

 private:
  // Claims every paint feature so QPainter hands its calls straight through without emulating any;
  // only paths and text items are recorded, while pixmaps and state changes are dropped.
  class Engine final : public QPaintEngine {
   public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Only each path's bounding rect is kept, and the chip test reads these rects as chip
    // outlines, so any path drawn in the cell counts as a shape.
    void drawPath(const QPainterPath& path) override { shapes.push_back(path.boundingRect()); }
    // The point is the baseline start of the run, so the box's top lies one ascent above it and
    // its height is ascent plus descent.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      texts.push_back({item.text(), QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent())});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Text> texts;
    std::vector<QRectF> shapes;
  };

  QSize size_;
  mutable Engine engine_;
};

// Kept layouts show cluster texts as they are, elided to their column, and a text seen again in
// another width is laid out for that width.
TEST(TableCells, LaidOutTextsArePlainAndElidedToTheirWidth) {
  const QFont font("Inter");
  controls::table::LaidOutTexts texts(font, 2);
  // Markup on purpose: the cell must show the tags and the entity literally rather than render
  // them, as the two checks below require.
  const QString markup = QStringLiteral("<b>web</b> &amp; db");
  const auto& wide = texts.get(markup, 1000, false);
  EXPECT_EQ(wide.textFormat(), Qt::PlainText);
  EXPECT_EQ(wide.text(), markup);
  // At 30 units wide the string cannot fit, so the kept layout is elided and ends in the ellipsis
  // character.
  const QString narrow = texts.get(markup, 30, false).text();
  EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
  // More texts than the capacity: older ones are laid out anew, the same.
  for (int i = 0; i < 10; ++i) texts.get(QString::number(i), 100, i % 2 == 0);
  // The ten texts above, more than the 2 given to the constructor, push the markup entry out; laid
  // out again at width 1000, it must read the same as at first.
  EXPECT_EQ(texts.get(markup, 1000, false).text(), markup);
}

// The cases pin the rule: underscores become spaces and only the first word is capitalised, an
// all-capitals name is lowered after its first letter, and a name with spaces gets every word
// capitalised.
TEST(TableCells, HeaderTitles) {
  const struct Case {
    const char* column;
    const char* title;
  } cases[] = {{"ip", "IP"}, {"last_restart", "Last restart"}, {"name", "Name"}, {"node selector", "Node Selector"},
               {"NAMESPACE", "Namespace"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.column);
    EXPECT_EQ(controls::table::header_title(QString::fromUtf8(test.column)), QString::fromUtf8(test.title));
  }
}

// The cases pin the colours. An unknown state shares the pending colour. A ratio is plain text
// when all are ready or the total is zero (2/0, 0/0), failed when none of a non-zero total is
// ready (0/2), and pending when some are (1/3).
TEST(TableCells, ColourOfEachStateAndRatioClass) {
  const auto style = Style::dark();
  const struct Case {
    const char* name;
    CellView cell;
    QColor color;
  } cases[] = {
      {"running", CellView::State{State::running()}, style.status.running},
      {"pending with a word", CellView::State{State::pending("ContainerCreating")}, style.status.pending},
      {"failed", CellView::State{State::failed("CrashLoopBackOff")}, style.status.failed},
      {"terminating", CellView::State{State::terminating()}, style.status.terminating},
      {"unknown", CellView::State{State::unknown()}, style.status.pending},
      {"ratio 3/3", CellView::Ratio{3, 3}, style.table.text},
      {"ratio 2/0", CellView::Ratio{2, 0}, style.table.text},
      {"ratio 0/0", CellView::Ratio{0, 0}, style.table.text},
      {"ratio 0/2", CellView::Ratio{0, 2}, style.status.failed},
      {"ratio 1/3", CellView::Ratio{1, 3}, style.status.pending},
      {"link", CellView::TitleLink{"web", entity::EntityType::Workload{}}, style.table.link},
      {"title", CellView::Title{"web"}, style.table.text},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(controls::table::cell_text_color(test.cell, style), test.color);
  }
  // Neither a state nor a ratio reads the clock, so a default time is passed; a pending state
  // shows its own word.
  EXPECT_EQ(controls::table::cell_text(CellView::State{State::pending("ContainerCreating")}, {}),
            QStringLiteral("ContainerCreating"));
  EXPECT_EQ(controls::table::cell_text(CellView::Ratio{1, 3}, {}), QStringLiteral("1/3"));
}

TEST(TableCells, AgeTexts) {
  // A fixed now makes each case's age exact.
  const auto now = std::chrono::system_clock::time_point(1'800'000'000s);
  const struct Case {
    std::chrono::milliseconds age;
    const char* text;
  } cases[] = {{0s, "0s"},        {59s, "59s"},     {60s, "1m"},       {3599s, "59m"},     {3600s, "1h"},
               {86399s, "23h"},   {86400s, "1d"},   {172799s, "1d"},   {-30500ms, "-30s"}, {-90s, "-90s"}};
  // Boundaries: 59s stays in seconds, 60s becomes 1m, 172799s floors to 1d, -30500ms truncates to
  // -30s, and a negative age stays in seconds even past a minute (-90s).
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(controls::table::age_text(CellView::Time(now - test.age), now), QString::fromUtf8(test.text));
  }
}

TEST(TableCells, LastRestartReadsAsAnElapsedTimeInTwoUnits) {
  const auto now = std::chrono::system_clock::time_point(1'800'000'000s);
  const CellView::Time restart(now - 90s);
  // With the flag set, 90 seconds reads in two units as 1m 30s; without it, only the larger unit
  // is kept, 1m.
  EXPECT_EQ(controls::table::cell_text(CellView::Age{restart, true}, now), QStringLiteral("1m 30s"));
  EXPECT_EQ(controls::table::cell_text(CellView::Age{restart, false}, now), QStringLiteral("1m"));
}

// A deployment's conditions in a column too narrow for them: each chip stays inside the cell and
// shows its word whole or shortened with an ellipsis, and a row of chips that does not show every
// word whole ends in one.
TEST(TableCells, ChipsThatDoNotFitEndInAnEllipsis) {
  const std::vector<QString> words = {QStringLiteral("Available"), QStringLiteral("Progressing")};
  const auto rows = table_test::listed(entity::EntityType::DeploymentList{},
                                       {table_test::deployment("web", table_test::uid(1), {"Available", "Progressing"})});
  Table table(Style::dark(), rows);
  table.resize(1000, 200);
  // Shown, so that column widths and visualRect reflect a real layout.
  table.show();
  const int column = table_test::column_of(table, "conditions");
  const QChar ellipsis(0x2026);
  // 62 widths, 16, 19, … 199, from one too narrow for any word to one far wider than the words.
  for (int width = 16; width <= 200; width += 3) {
    SCOPED_TRACE(testing::Message() << "a column " << width << " wide");
    table.horizontalHeader()->resizeSection(column, width);
    const QModelIndex index = table.table_model().index(0, column);
    QStyleOptionViewItem option;
    // The option carries only the cell rect; the delegate is called directly, so only this one
    // cell is drawn into the recorder.
    option.rect = table.visualRect(index);
    DrawingRecorder drawn(table.viewport()->size());
    {
      QPainter painter(&drawn);
      table.itemDelegate()->paint(&painter, option, index);
    }
    // The words as the chips show them, left to right; a chip's text may come in several runs.
    auto chips = drawn.shapes();
    // Sorting by left edge lines chip i up with words[i].
    std::sort(chips.begin(), chips.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    std::vector<QString> shown(chips.size());
    for (const auto& text : drawn.texts()) {
      // A run belongs to the first chip whose box holds it; the 0.5 allows a sub-pixel overshoot
      // on the right.
      const auto chip = std::find_if(chips.begin(), chips.end(), [&](const QRectF& box) {
        return box.left() <= text.box.left() && text.box.right() <= box.right() + 0.5;
      });
      ASSERT_NE(chip, chips.end()) << "drawn outside every chip: " << text.text.toStdString();
      // Runs join in drawing order, so a word drawn in pieces reads whole.
      shown[static_cast<std::size_t>(chip - chips.begin())] += text.text;
    }
    // One unit of slack at the cell's right edge allows for rounding.
    for (const auto& chip : chips) EXPECT_LE(chip.right(), option.rect.right() + 1.0) << "a chip past its cell";
    ASSERT_LE(shown.size(), words.size());
    // Whole only if every word got a chip; each mismatch below clears it.
    bool all_whole = shown.size() == words.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(shown[i].toStdString());
      if (shown[i] == words[i]) continue;
      all_whole = false;
      ASSERT_TRUE(shown[i].endsWith(ellipsis));
      // What is shown before the ellipsis must be a prefix of the word, so no chip shows a
      // different word.
      EXPECT_TRUE(words[i].startsWith(shown[i].chopped(1)));
    }
    // When some word is cut or left out, the last chip drawn must carry the ellipsis.
    if (!all_whole && !shown.empty()) {
      EXPECT_TRUE(shown.back().endsWith(ellipsis)) << "chips left out without a mark";
    }
  }
}

// Two pods: api in the default namespace and web in namespace shop, as the link cases below
// expect.
class TableOfPods : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = std::make_unique<Table>(Style::dark(), rows_);
    // The receiver records each link event the table sends.
    table_->set_target(&receiver_);
    table_->resize(1000, 200);
    table_->show();
  }

  // An unknown name records a failure and returns column 0, so the test runs on instead of
  // stopping.
  int column(const char* name) const {
    const auto& columns = table_->table_model().columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << name;
    return 0;
  }

  QString text(int row, const char* name) const {
    // Reads the model's display data, the text the table would draw, computed with the clock as it
    // stands at the moment of the read.
    return table_->table_model().index(row, column(name)).data().toString();
  }

  row_set::RowSet rows_ = table_test::listed(entity::EntityType::PodListWithMetrics{},
                                             {table_test::pod("api", table_test::uid(1)),
                                              table_test::pod("web", table_test::uid(2), {{"app"}}, 0, "shop")});
  table_test::RecordingReceiver receiver_;
  // Built in SetUp after rows_ and receiver_ exist; declared last, so it is destroyed before them.
  std::unique_ptr<Table> table_;
};

TEST_F(TableOfPods, AgeFollowsTheInjectedClockAndTicksOnlyWhileShown) {
  // The pods were created at 2026-01-01T00:00:00Z.
  auto now = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1)) + 59s;
  // The lambda captures now by reference, so moving now changes the next read with no other call.
  table_->set_clock([&] { return now; });
  EXPECT_EQ(text(0, "age"), QStringLiteral("59s"));
  now += 1s;
  // One more second crosses 60s, so the text turns to minutes.
  EXPECT_EQ(text(0, "age"), QStringLiteral("1m"));

  // Wide enough that the age column is painted: a timer runs only for ages on screen.
  table_->resize(1800, 200);
  // An unexposed window is not painted and would start no timer; the wait gives up after 1000 ms.
  ui_test::wait_until([&] { return table_->windowHandle() != nullptr && table_->windowHandle()->isExposed(); }, 1000);
  // Forces a paint now, so the age column is drawn and its timer started.
  table_->viewport()->repaint();
  // The timers are found once; running() counts the active ones each time it is called.
  const auto timers = table_->findChildren<QTimer*>();
  const auto running = [&] {
    return std::count_if(timers.begin(), timers.end(), [](QTimer* timer) { return timer->isActive(); });
  };
  EXPECT_EQ(running(), 1) << "one age timer, no pulse without warnings";
  table_->hide();
  EXPECT_EQ(running(), 0);
}

// Modifiers map to flags: none gives 0, Control gives COMMAND_FLAG, and Shift adds SHIFT_FLAG. The
// namespace cell links to the Namespace entity, not the pod.
TEST_F(TableOfPods, LinkClickSendsItsTargetWithTheModifiersAndKeepsTheSelection) {
  const struct Case {
    int row;
    const char* column;
    Qt::KeyboardModifiers modifiers;
    entity::EntityType target;
    std::uint64_t flags;
  } cases[] = {
      {0, "name", Qt::NoModifier,
       entity::EntityType::PodWithMetric{table_test::uid(1), "api", "default"}, 0},
      {1, "name", Qt::ControlModifier,
       entity::EntityType::PodWithMetric{table_test::uid(2), "web", "shop"}, controls::hyper_link::COMMAND_FLAG},
      {1, "namespace", Qt::ControlModifier | Qt::ShiftModifier, entity::EntityType::Namespace{"shop"},
       controls::hyper_link::COMMAND_FLAG | controls::hyper_link::SHIFT_FLAG},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.column);
    receiver_.events.clear();
    const QRect cell = table_->visualRect(table_->table_model().index(test.row, column(test.column)));
    // Eight units in from the cell's left edge lands on the link text itself.
    ui_test::click(table_->viewport(), QPoint(cell.left() + 8, cell.center().y()), test.modifiers);
    ASSERT_EQ(receiver_.events.size(), 1U);
    EXPECT_EQ(receiver_.events[0].entity_type, test.target);
    EXPECT_EQ(receiver_.events[0].modifier_flags, test.flags);
    EXPECT_EQ(receiver_.events[0].tab, controls::hyper_link::PAGE_DEFAULT);
    // A link click leaves the selection as it was, empty.
    EXPECT_TRUE(table_->selected().empty());
  }
  // Past the end of its text a link cell is a plain cell: the click selects the row.
  receiver_.events.clear();
  const QRect wide = table_->visualRect(table_->table_model().index(0, column("name")));
  // Three units from the right edge lies past the short name, where the cell acts as a plain one.
  ui_test::click(table_->viewport(), QPoint(wide.right() - 3, wide.center().y()));
  EXPECT_TRUE(receiver_.events.empty());
  EXPECT_EQ(table_->selected(), std::vector<int>{0});
}

TEST_F(TableOfPods, ShowsTheObjectsItDrewUntilItCatchesUp) {
  // The rows lose an object before the table's next frame: a redraw meanwhile still shows it.
  rows_.handle(row_set::HandleEvent::Delete{table_test::pod("web", table_test::uid(2))});
  // rows_ changed underneath the table, yet the model still reports both rows, and web is still
  // readable.
  EXPECT_EQ(table_->table_model().rowCount(), 2);
  EXPECT_EQ(text(1, "name"), QStringLiteral("web"));
  // A repaint alone does not apply the delete; only catch_up does, after which api is the only
  // row.
  table_->repaint();
  table_->catch_up();
  EXPECT_EQ(table_->table_model().rowCount(), 1);
  EXPECT_EQ(text(0, "name"), QStringLiteral("api"));
}

}  // namespace
