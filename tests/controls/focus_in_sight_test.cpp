// The control Tab or Shift+Tab gives the focus to shows, wherever the focus chain takes it: also
// when it wraps round the window into a scroll area, past the area's own following of the focus,
// and through scroll areas nested in each other. A click scrolls nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/controls/scroll_view.h"
#include "ui/tab_stops.h"
#include "ui/ui_actions.h"

namespace {

using controls::scroll_view::ScrollView;

// A column of a control, a gap taller than the area that shows it, and another control.
QWidget* column(QWidget* top, QWidget* bottom) {
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->addWidget(top);
  stack->addSpacing(600);
  stack->addWidget(bottom);
  return content;
}

ScrollView* area_of(QWidget* content, int height) {
  auto* area = new ScrollView;
  // As Home's: the controls take the focus, not the area.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setFixedHeight(height);
  area->setWidget(content);
  return area;
}

// A window of a button outside and a scroll area whose first and last buttons are far apart, the
// button first in the focus chain or (`area_first`) after the area; with `nested`, the area's last
// button sits at the end of a second area inside it.
struct Page {
  QWidget window;
  QPushButton* outside = new QPushButton(QStringLiteral("outside"));
  QPushButton* first = new QPushButton(QStringLiteral("first"));
  QPushButton* last = new QPushButton(QStringLiteral("last"));
  ScrollView* area;

  Page(bool nested, bool area_first) {
    QWidget* bottom = last;
    if (nested) bottom = area_of(column(new QWidget, last), 150);
    area = area_of(column(first, bottom), 200);
    auto* stack = new QVBoxLayout(&window);
    stack->addWidget(area_first ? static_cast<QWidget*>(area) : outside);
    stack->addWidget(area_first ? static_cast<QWidget*>(outside) : area);
    window.resize(300, 300);
    window.show();
    window.activateWindow();
  }
};

TEST(FocusInSight, TheControlTabGivesTheFocusToShowsWhereverTheChainWraps) {
  struct Case {
    const char* name;
    bool nested;
    bool area_first;
    // The area is scrolled to its end (true) or its top before the key.
    bool at_end;
    // The control that has the focus before the key, the key, the control it lands on.
    QPushButton* Page::*from;
    bool forward;
    QPushButton* Page::*lands;
  };
  const Case cases[] = {
      {"Shift+Tab from the window's first control to its last", false, false, false, &Page::outside, false, &Page::last},
      {"Tab from the window's last control to its first", false, true, true, &Page::outside, true, &Page::first},
      {"Shift+Tab into a nested area", true, false, false, &Page::outside, false, &Page::last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page(c.nested, c.area_first);
    ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &page.window; }));
    (page.*c.from)->setFocus(Qt::OtherFocusReason);
    auto* bar = page.area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(c.at_end ? bar->maximum() : 0);
    ASSERT_FALSE(ui_test::in_sight(*(page.*c.lands)));

    ASSERT_TRUE(ui_test::press_tab(c.forward));
    EXPECT_TRUE(ui_test::wait_until([&] { return (page.*c.lands)->hasFocus(); }));
    EXPECT_TRUE(ui_test::in_sight(*(page.*c.lands)));
  }
}

TEST(FocusInSight, AClickScrollsNothing) {
  Page page(false, false);
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &page.window; }));
  auto* bar = page.area->verticalScrollBar();
  // The last button shows a few pixels at the area's bottom.
  bar->setValue(bar->maximum() - page.last->height() + 4);
  const int value = bar->value();
  const int top = page.last->mapTo(page.area->viewport(), QPoint()).y();
  const int shown = page.area->viewport()->height() - top;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, page.last->height());
  ui_test::click(page.last, QPoint(page.last->width() / 2, shown / 2));
  ASSERT_TRUE(page.last->hasFocus());
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(bar->value(), value);
}

}  // namespace
