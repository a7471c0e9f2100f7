/*
 * Tests the accessible interface the program installs for scroll areas, using three kinds of area:
 * a QScrollArea, the program's ScrollView and a bare QAbstractScrollArea subclass. Each test takes
 * an area from the AREAS table and shows it. It then gives the area content larger than the view
 * and waits until both scroll bars show, and only then queries the interface Qt hands out. The
 * tests check which parts are listed as children and in what order. They also check that a child
 * count taken before the bars hid gives null past the new end, that only the area reports focus,
 * and that table, tree and plain text views keep Qt's own roles.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/accessible/scroll_area.h"
#include "app/controls/scroll_view.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

constexpr QSize VIEW{200, 150};
constexpr QSize LARGE{1000, 1000};
constexpr QSize SMALL{50, 50};

// A scroll area that scrolls by itself, with no Qt class between it and QAbstractScrollArea.
class OwnScroller final : public QAbstractScrollArea {
 public:
  // Each range is the content size minus the viewport size, clamped at 0. With LARGE and a
  // viewport under 200 wide, the horizontal range is about 800 and the bar shows. With SMALL, both
  // ranges are 0 and the bars hide.
  void set_extent(QSize size) {
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - viewport()->height()));
  }
};

// One kind of area under test. The name goes to SCOPED_TRACE, and has_corner says whether a corner
// widget is expected as the last child, after the two bars.
struct Area {
  const char* name;
  std::function<std::unique_ptr<QAbstractScrollArea>()> make;
  std::function<void(QAbstractScrollArea&, QSize)> set_extent;
  bool has_corner;
};

// Used only for the QScrollArea-based kinds, which the static_cast relies on. The content widget
// is made once and resized on later calls, so going from LARGE to SMALL shrinks the same widget.
void set_content(QAbstractScrollArea& area, QSize size) {
  auto& scroll = static_cast<QScrollArea&>(area);
  if (scroll.widget() == nullptr) scroll.setWidget(new QWidget);
  scroll.widget()->setFixedSize(size);
}

const Area AREAS[] = {
    {"QScrollArea", [] { return std::make_unique<QScrollArea>(); }, set_content, false},
    {"ScrollView", [] { return std::make_unique<controls::scroll_view::ScrollView>(); }, set_content, true},
    {"own scroller", [] { return std::make_unique<OwnScroller>(); },
     [](QAbstractScrollArea& area, QSize size) { static_cast<OwnScroller&>(area).set_extent(size); }, false},
};

// Both bars must be visible, because the child list tests expect the viewport and two bars.
bool bars_shown(const QAbstractScrollArea& area) {
  return area.horizontalScrollBar()->isVisible() && area.verticalScrollBar()->isVisible();
}

// Shown, then given content larger than the view; once its scroll bars show.
std::unique_ptr<QAbstractScrollArea> shown_large(const Area& kind) {
  auto area = kind.make();
  area->resize(VIEW);
  area->show();
  // Lets the show settle so the viewport has its size before set_extent reads it. Because this is
  // EXPECT and not ASSERT, a timeout is recorded and the area is still returned.
  EXPECT_TRUE(ui_test::wait_for_posted());
  kind.set_extent(*area, LARGE);
  EXPECT_TRUE(ui_test::wait_until([&] { return bars_shown(*area); }));
  return area;
}

TEST(ScrollAreaAccessible, ListsTheShowingPartsInQtsOrderAndNoChildPastThem) {
  controls::accessible::scroll_area::install();
  for (const Area& kind : AREAS) {
    SCOPED_TRACE(kind.name);
    auto area = shown_large(kind);
    ASSERT_TRUE(bars_shown(*area));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Client);

    // The bars' parent widgets are expected rather than the bars themselves, since
    // QAbstractScrollArea puts each bar in its own container widget.
    QList<QObject*> expected = {area->viewport(), area->horizontalScrollBar()->parentWidget(),
                                area->verticalScrollBar()->parentWidget()};
    if (kind.has_corner) expected.append(area->cornerWidget());
    ASSERT_EQ(iface->childCount(), expected.size());
    for (int i = 0; i < iface->childCount(); ++i) {
      QAccessibleInterface* child = iface->child(i);
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->object(), expected[i]);
      // indexOfChild must give back the index that child was fetched with.
      EXPECT_EQ(iface->indexOfChild(child), i);
    }
    // Indexes below zero, at the count, just past it and far past it must all give null.
    for (const int outside : {-1, iface->childCount(), iface->childCount() + 1, 1000}) {
      EXPECT_EQ(iface->child(outside), nullptr) << outside;
    }
  }
}

// A screen reader counts the children, then asks for each: meanwhile the content shrank and the
// bars hid, so the count it holds is past the end.
TEST(ScrollAreaAccessible, ACountTakenBeforeTheBarsHidFindsNoChild) {
  controls::accessible::scroll_area::install();
  for (const Area& kind : AREAS) {
    SCOPED_TRACE(kind.name);
    auto area = shown_large(kind);
    ASSERT_TRUE(bars_shown(*area));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area.get());
    ASSERT_NE(iface, nullptr);
    // Taken while the viewport and both bar containers show, so there are at least 3.
    const int counted = iface->childCount();
    ASSERT_GE(counted, 3);

    kind.set_extent(*area, SMALL);
    ASSERT_TRUE(ui_test::wait_until([&] { return !area->verticalScrollBar()->isVisible(); }));
    const int now = iface->childCount();
    ASSERT_LT(now, counted);
    // The viewport stays first after the bars hide.
    EXPECT_EQ(iface->child(0)->object(), area->viewport());
    for (int i = now; i < counted; ++i) EXPECT_EQ(iface->child(i), nullptr) << i;
  }
}

// A scroll area with the keyboard is the one object focused: its viewport, whose focus proxy it
// is, does not say it is focused too.
TEST(ScrollAreaAccessible, OnlyTheAreaIsFocusedNotItsViewport) {
  // Installs all of the program's accessible interfaces, not the scroll area one alone.
  controls::accessible::install();
  for (const Area& kind : AREAS) {
    SCOPED_TRACE(kind.name);
    auto area = shown_large(kind);
    area->setAccessibleName(QStringLiteral("Area"));
    area->setFocusPolicy(Qt::StrongFocus);
    // The window is made active so that setFocus takes effect; focus arrives asynchronously, hence
    // the wait.
    QApplication::setActiveWindow(area.get());
    area->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return area->hasFocus(); }));
    // Exactly one focused object is expected. A viewport reporting focus would add a second entry.
    EXPECT_EQ(ui_test::focused_objects(*area), std::vector<std::string>{"Client Area"});
  }
}

TEST(ScrollAreaAccessible, ViewsThatQtDescribesBetterKeepTheirOwnInterface) {
  controls::accessible::scroll_area::install();
  QTableView table;
  QTreeView tree;
  QPlainTextEdit text;
  // Installing the scroll area interface must not replace Qt's interface for these
  // QAbstractScrollArea subclasses.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&table)->role(), QAccessible::Table);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&tree)->role(), QAccessible::Tree);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&text)->role(), QAccessible::EditableText);
}

}  // namespace
