// Tab and Shift+Tab leave a table for the control after or before it in the window's focus chain
// and come back into it, the focus showing wherever it goes; the arrow keys move the current cell
// inside the table. For a list tab's table, a Deployment's Pods table on its detail page (in the
// page's own scroll area) and the table of its Events page.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "app/controls/hyper_link_event.h"
#include "app/panels/entity/entity_view.h"
#include "ui/tab_stops.h"
#include "work_window.h"

namespace {

using controls::table::Table;
using panels::entity::EntityView;
using panels::entity::EntityViewState;
using panels_test::WorkWindow;

std::string describe(const QWidget* widget) {
  if (widget == nullptr) return "nothing";
  std::string text = widget->metaObject()->className();
  if (!widget->accessibleName().isEmpty()) text += " '" + widget->accessibleName().toStdString() + "'";
  return text;
}

// The widget that has the focus, for failure messages.
std::string focus() { return describe(QApplication::focusWidget()); }

// Whether the focus is on `widget` and some of it is on screen.
bool focused_in_sight(const QWidget& widget) {
  return QApplication::focusWidget() == &widget && ui_test::in_sight(widget);
}

Table* pods_list(WorkWindow& window) {
  window.click_sidebar(panels_test::PODS);
  auto* list = WorkWindow::listed(window.panel(0));
  return list == nullptr ? nullptr : list->table();
}

// Opens shop/frontend from the Deployments list, as a click on its name does.
EntityView* frontend(WorkWindow& window) {
  window.click_sidebar(panels_test::DEPLOYMENTS);
  auto* list = WorkWindow::listed(window.panel(0));
  if (list == nullptr) return nullptr;
  window.panel(0).namespace_selected(panels_test::DEPLOYMENTS, {QStringLiteral("shop")});
  const auto& model = list->table()->table_model();
  std::optional<row_set::CellView> name;
  ui_test::wait_until([&] {
    for (int row = 0; row < model.rowCount() && !name; ++row) {
      if (model.data(model.index(row, 0)).toString() == QStringLiteral("frontend")) name = model.cell(row, 0);
    }
    return name.has_value();
  });
  const auto* link = name ? std::get_if<row_set::CellView::TitleLink>(&name->value) : nullptr;
  if (link == nullptr) return nullptr;
  controls::hyper_link::send_show_entity(list->table()->target(),
                                         controls::hyper_link::HyperLinkEvent{link->target.get(), 0});
  auto* detail = dynamic_cast<EntityView*>(window.panel(0).shown_entity()->view.data());
  if (detail == nullptr || !ui_test::wait_until([&] { return detail->state() == EntityViewState::Detail; })) return nullptr;
  return detail;
}

Table* frontend_pods(WorkWindow& window) {
  auto* detail = frontend(window);
  if (detail == nullptr) return nullptr;
  const auto tables = detail->page()->findChildren<Table*>();
  return tables.size() == 1 ? tables.front() : nullptr;
}

Table* frontend_events(WorkWindow& window) {
  auto* detail = frontend(window);
  if (detail == nullptr) return nullptr;
  detail->show_page(EntityViewState::Events);
  return detail->events_table();
}

struct Case {
  const char* table;
  std::function<Table*(WorkWindow&)> open;
  // In a low window, the table is out of sight while the page that holds it is at its top.
  bool below_the_fold;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.table; }

// Scrolls every page that holds the widget to its top, as a reader does with the wheel.
void pages_to_top(const QWidget& widget) {
  for (QWidget* holder = widget.parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    if (auto* page = qobject_cast<QScrollArea*>(holder)) page->verticalScrollBar()->setValue(0);
  }
}

class TableTabTest : public ::testing::TestWithParam<Case> {};

TEST_P(TableTabTest, TabAndShiftTabLeaveTheTableAndArrowsMoveInsideIt) {
  WorkWindow window;
  Table* table = GetParam().open(window);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return table->table_model().rowCount() > 0; }));
  // A screen reader names the table the focus enters.
  EXPECT_FALSE(table->accessibleName().isEmpty());
  table->window()->resize(1400, 330);
  QWidget* before = ui_test::tab_stop(*table, false);
  QWidget* after = ui_test::tab_stop(*table, true);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  SCOPED_TRACE("between " + describe(before) + " and " + describe(after));

  // In from the control before, out to the one after, and back the same way, also when the reader
  // scrolled the page to its top meanwhile (the focus then wraps round the window into the page,
  // which leaves scrolling to the control it reaches). A detail page's
  // loading spinner opens as a window for a moment, and the offscreen platform leaves no window
  // active after it: the keys go to an active window, as a user's do.
  table->window()->activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == table->window(); }));
  before->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(ui_test::wait_until([&] { return before->hasFocus(); }));
  struct Step {
    bool forward;
    QWidget* lands;
    bool from_the_top;
  };
  for (const auto& step : {Step{true, table, false}, Step{true, after, false}, Step{false, table, true},
                           Step{false, before, false}}) {
    if (step.from_the_top) {
      pages_to_top(*table);
      if (GetParam().below_the_fold) {
        ASSERT_TRUE(ui_test::wait_until([&] { return !ui_test::in_sight(*table); }));
      }
    }
    ASSERT_TRUE(ui_test::press_tab(step.forward));
    EXPECT_TRUE(ui_test::wait_until([&] { return focused_in_sight(*step.lands); }))
        << (step.forward ? "Tab" : "Shift+Tab") << " to " << describe(step.lands) << "; the focus is on " << focus();
  }

  // Inside, the arrows move the current cell and the focus stays.
  ASSERT_TRUE(ui_test::press_tab(true));
  ASSERT_TRUE(ui_test::wait_until([&] { return table->hasFocus(); }));
  const QModelIndex start = table->currentIndex();
  ASSERT_TRUE(start.isValid());
  const bool rows = table->table_model().rowCount() > start.row() + 1;
  struct Arrow {
    Qt::Key key;
    int row;
    int column;
  };
  for (const auto& arrow : {Arrow{Qt::Key_Right, 0, 1}, Arrow{Qt::Key_Down, rows ? 1 : 0, 1},
                            Arrow{Qt::Key_Up, 0, 1}, Arrow{Qt::Key_Left, 0, 0}}) {
    ASSERT_TRUE(ui_test::press_on_focus(arrow.key));
    EXPECT_TRUE(table->hasFocus()) << "the focus is on " << focus();
    EXPECT_EQ(table->currentIndex().row(), start.row() + arrow.row);
    EXPECT_EQ(table->currentIndex().column(), start.column() + arrow.column);
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableTabTest,
                         ::testing::Values(Case{"ListTab", pods_list, false}, Case{"DetailPage", frontend_pods, true},
                                           Case{"EventsPage", frontend_events, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.table); });

}  // namespace
