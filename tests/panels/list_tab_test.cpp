// The list tab in a work window on the test API server: the table follows the cluster, the
// namespace menu narrows it, the find bar filters its own tab only (Escape in its field or its
// table clears, then closes it), the spinner tells a listing under way, every control is named
// for a screen reader, and closing the window releases the backend.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPushButton>

#include "app/controls/path/menu_item.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/path/path.h"
#include "app/panels/path_utilities.h"
#include "app/panels/table_find.h"
#include "ui/accessible_names.h"
#include "work_window.h"

namespace {

using ::entity::EntityType;
using panels_test::PODS;
using panels_test::WorkWindow;

constexpr char POD_JSON[] = R"({"apiVersion":"v1","kind":"Pod",
  "metadata":{"name":"zz-e2e","namespace":"default","creationTimestamp":"2026-01-01T00:00:00Z"},
  "spec":{"nodeName":"%NODE%","containers":[{"name":"main","image":"busybox"}]},
  "status":{"phase":"Running"}})";

std::string pod_json(const std::string& node) {
  std::string json = POD_JSON;
  json.replace(json.find("%NODE%"), 6, node);
  return json;
}

int column_of(const controls::table::Table& table, const std::string& name) {
  const auto& columns = table.table_model().columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The text of the named column in the row whose name is `pod`; nothing when no row is.
std::optional<QString> cell(const controls::table::Table& table, const QString& pod, const std::string& column) {
  const auto& model = table.table_model();
  const int name = column_of(table, "name");
  const int wanted = column_of(table, column);
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.data(model.index(row, name)).toString() == pod) return model.data(model.index(row, wanted)).toString();
  }
  return std::nullopt;
}

int rows(const panels::EntityListView& view) { return view.table()->table_model().rowCount(); }

// Where the menu's entry titled `title` stands among its actions, -1 where it has none.
int index_of(const QMenu& menu, const QString& title) {
  const auto actions = menu.actions();
  for (int i = 0; i < actions.size(); ++i) {
    const auto* entry = qobject_cast<const controls::path::MenuItem*>(actions[i]);
    if (entry != nullptr && entry->title() == title) return i;
  }
  return -1;
}

std::size_t pods_in(test_api::ApiServer& server, const std::string& ns) {
  return server.list("/api/v1/namespaces/" + ns + "/pods").size();
}

// Clicks Pods in the sidebar; the first panel's list once it shows the default namespace's pods.
panels::EntityListView* pods_listed(WorkWindow& window) {
  window.click_sidebar(PODS);
  auto* view = WorkWindow::listed(window.panel(0));
  const auto expected = static_cast<int>(pods_in(window.server(), "default"));
  if (view == nullptr || !ui_test::wait_until([&] { return rows(*view) == expected; })) return nullptr;
  return view;
}

TEST(ListTabTest, ThePodTableFollowsTheCluster) {
  WorkWindow window;
  auto* view = pods_listed(window);
  ASSERT_NE(view, nullptr);
  const auto expected = static_cast<int>(pods_in(window.server(), "default"));
  ASSERT_GT(expected, 0);
  ASSERT_TRUE(ui_test::wait_until([&] { return window.server().open_watches() > 0; }));

  window.server().upsert(pod_json("node-a"));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == expected + 1; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return cell(*view->table(), "zz-e2e", "node") == QString("node-a"); }));

  window.server().upsert(pod_json("node-b"));
  EXPECT_TRUE(ui_test::wait_until([&] { return cell(*view->table(), "zz-e2e", "node") == QString("node-b"); }));

  window.server().remove(test_api::ApiServer::object_path("v1", "pods", "default", "zz-e2e"));
  // The rows change on the backend's worker before the table hears of it: wait for the table.
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == expected; }));
  EXPECT_FALSE(cell(*view->table(), "zz-e2e", "node").has_value());
}

TEST(ListTabTest, ChoosingNamespacesNarrowsTheRows) {
  WorkWindow window;
  auto* view = pods_listed(window);
  ASSERT_NE(view, nullptr);
  auto* menu = view->namespace_menu();
  ASSERT_NE(menu, nullptr);
  auto item = [&](const QString& title) -> controls::path::MenuItem* {
    const int at = index_of(*menu, title);
    return at < 0 ? nullptr : qobject_cast<controls::path::MenuItem*>(menu->actions()[at]);
  };
  ASSERT_TRUE(ui_test::wait_until([&] { return item("shop") != nullptr; }));
  ASSERT_TRUE(item("default")->state());

  item("shop")->click();
  item("default")->click();
  const auto shop = static_cast<int>(pods_in(window.server(), "shop"));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == shop; }));
  const int ns = column_of(*view->table(), "namespace");
  for (int row = 0; row < rows(*view); ++row) {
    EXPECT_EQ(view->table()->table_model().data(view->table()->table_model().index(row, ns)).toString(), "shop");
  }

  // A cluster-wide kind has no namespace menu.
  window.click_sidebar(EntityType::NodeListWithMetrics{});
  auto* nodes = WorkWindow::shown_list(window.panel(0));
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->namespace_menu(), nullptr);
}

// An entry chosen without the mouse does what a click does: Down and Return in the open menu,
// then an assistive tool's Press, each change the selector's title and the rows, and the entry
// tells the check it shows.
TEST(ListTabTest, ANamespaceChosenByKeyOrAssistiveToolNarrowsTheRowsAsAClickDoes) {
  WorkWindow window;
  auto* view = pods_listed(window);
  ASSERT_NE(view, nullptr);
  auto* menu = view->namespace_menu();
  ASSERT_NE(menu, nullptr);
  const auto* path = dynamic_cast<const controls::path::Path*>(menu->parentWidget());
  ASSERT_NE(path, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return index_of(*menu, "shop") >= 0; }));
  const int shop = index_of(*menu, "shop");
  auto* shop_item = qobject_cast<controls::path::MenuItem*>(menu->actions()[shop]);
  const auto in_default = static_cast<int>(pods_in(window.server(), "default"));
  const auto in_shop = static_cast<int>(pods_in(window.server(), "shop"));
  ASSERT_GT(in_shop, 0);

  ui_test::click(const_cast<controls::path::Path*>(path));
  ASSERT_TRUE(ui_test::wait_until([&] { return menu->isVisible(); }));
  for (int presses = 0; presses <= shop && menu->activeAction() != shop_item; ++presses) {
    ui_test::key(menu, Qt::Key_Down);
  }
  ASSERT_EQ(menu->activeAction(), shop_item);
  ui_test::key(menu, Qt::Key_Return);
  EXPECT_TRUE(ui_test::wait_until([&] { return path->title() == "default (+1)"; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == in_default + in_shop; }));
  EXPECT_TRUE(shop_item->state());
  EXPECT_TRUE(shop_item->isChecked());
  // As after a click, a menu of several choices stays open, on the same entry.
  EXPECT_TRUE(menu->isVisible());
  ui_test::key(menu, Qt::Key_Space);
  EXPECT_TRUE(ui_test::wait_until([&] { return path->title() == "default"; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == in_default; }));
  EXPECT_FALSE(shop_item->isChecked());
  menu->hide();

  const auto press = [&](const QString& title) {
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(menu)->child(index_of(*menu, title));
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr || entry->actionInterface() == nullptr) return false;
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
  };
  const auto told_checked = [&](const QString& title) {
    return QAccessible::queryAccessibleInterface(menu)->child(index_of(*menu, title))->state().checked;
  };
  ASSERT_TRUE(press("shop"));
  EXPECT_TRUE(ui_test::wait_until([&] { return path->title() == "default (+1)"; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == in_default + in_shop; }));
  EXPECT_TRUE(told_checked("shop"));
  ASSERT_TRUE(press("default"));
  EXPECT_TRUE(ui_test::wait_until([&] { return path->title() == "shop"; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == in_shop; }));
  EXPECT_FALSE(told_checked("default"));

  // The last chosen namespace stays chosen, however it is pressed, and says so.
  ASSERT_TRUE(press("shop"));
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(path->title(), "shop");
  EXPECT_TRUE(told_checked("shop"));
}

TEST(ListTabTest, TheFindBarFiltersOnlyItsOwnTab) {
  WorkWindow window;
  auto* first = pods_listed(window);
  ASSERT_NE(first, nullptr);
  const auto all = static_cast<int>(pods_in(window.server(), "default"));
  window.panel(0).split();
  auto* second = WorkWindow::shown_list(window.panel(1));
  ASSERT_NE(second, nullptr);
  // The kind is listed already: the second tab does not wait for a listing that has ended.
  EXPECT_TRUE(second->load_spinner()->isHidden());
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*second) == all; }));

  // Ctrl+F opens the bar of the focused tab only.
  second->table()->setFocus();
  ui_test::key(second->table(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(second->table_find()->is_open());
  EXPECT_TRUE(ui_test::wait_until([&] { return second->table_find()->height() == panels::TableFind::OPEN_HEIGHT; }));
  EXPECT_FALSE(first->table_find()->is_open());
  first->table()->setFocus();
  ui_test::key(first->table(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(first->table_find()->is_open());
  EXPECT_TRUE(first->table_find()->field()->hasFocus());

  struct Case {
    panels::EntityListView* typing;
    panels::EntityListView* other;
  };
  for (const auto& c : {Case{first, second}, Case{second, first}}) {
    SCOPED_TRACE(c.typing == first ? "the first tab types" : "the second tab types");
    c.typing->table_find()->field()->setFocus();
    ui_test::type(c.typing->table_find()->field(), "debug");
    EXPECT_LT(rows(*c.typing), all);
    EXPECT_GT(rows(*c.typing), 0);
    EXPECT_EQ(rows(*c.other), all);
    // Escape first clears the filter and keeps the bar open, then closes it.
    ui_test::key(c.typing->table_find()->field(), Qt::Key_Escape);
    EXPECT_EQ(rows(*c.typing), all);
    EXPECT_TRUE(c.typing->table_find()->is_open());
    ui_test::key(c.typing->table_find()->field(), Qt::Key_Escape);
    EXPECT_FALSE(c.typing->table_find()->is_open());
  }

  // The filter goes with its tab: a new tab of the kind shows every row.
  ui_test::type(first->table_find()->field(), "debug");
  EXPECT_LT(rows(*first), all);
  window.panel(0).close_all_tabs();
  ASSERT_EQ(window.entities().panels().size(), 1u);
  window.click_sidebar(PODS);
  auto* again = WorkWindow::shown_list(window.panel(0));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*again) == all; }));
  EXPECT_EQ(rows(*second), all);
}

// The namespace choice belongs to the kind's rows, which every tab of the kind shows: a namespace
// dropped from them leaves every tab, each tab keeping its own find filter.
TEST(ListTabTest, EveryTabOfAKindShowsTheSharedRowsWithItsOwnFilter) {
  WorkWindow window;
  auto* first = pods_listed(window);
  ASSERT_NE(first, nullptr);
  const auto in_default = static_cast<int>(pods_in(window.server(), "default"));
  const auto in_shop = static_cast<int>(pods_in(window.server(), "shop"));
  ASSERT_GT(in_shop, 0);
  window.panel(0).namespace_selected(PODS, {QStringLiteral("default"), QStringLiteral("shop")});
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*first) == in_default + in_shop; }));
  window.panel(0).split();
  auto* second = WorkWindow::shown_list(window.panel(1));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*second) == in_default + in_shop; }));

  second->open_find();
  ui_test::type(second->table_find()->field(), "debug");
  ASSERT_GT(rows(*second), 0);
  ASSERT_EQ(rows(*first), in_default + in_shop);

  window.panel(1).namespace_selected(PODS, {QStringLiteral("default")});
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*first) == in_default; }));
  const auto namespaces = [](const panels::EntityListView& view) {
    std::set<QString> names;
    const auto& model = view.table()->table_model();
    for (int row = 0; row < model.rowCount(); ++row) names.insert(model.index(row, column_of(*view.table(), "namespace")).data().toString());
    return names;
  };
  EXPECT_TRUE(ui_test::wait_until([&] { return namespaces(*second) == std::set<QString>{QStringLiteral("default")}; }));
  EXPECT_EQ(namespaces(*first), std::set<QString>{QStringLiteral("default")});
  // The second tab still filters its rows; the first was never filtered.
  EXPECT_GT(rows(*second), 0);
  EXPECT_LT(rows(*second), in_default);
  EXPECT_EQ(rows(*first), in_default);
  ui_test::key(second->table_find()->field(), Qt::Key_Escape);
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*second) == in_default; }));
}

TEST(ListTabTest, DoneClearsThenClosesAndTheSpinnerStopsAfterAnEmptyListing) {
  WorkWindow window;
  window.click_sidebar(EntityType::RuntimeClassList{});
  auto* view = WorkWindow::listed(window.panel(0));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->load_spinner()->spinning());

  view->open_find();
  ASSERT_TRUE(ui_test::wait_until([&] { return view->table_find()->height() == panels::TableFind::OPEN_HEIGHT; }));
  ui_test::type(view->table_find()->field(), "x");
  ui_test::click(view->table_find()->done_button());
  EXPECT_TRUE(view->table_find()->field()->text().isEmpty());
  EXPECT_TRUE(view->table_find()->is_open());
  ui_test::click(view->table_find()->done_button());
  EXPECT_FALSE(view->table_find()->is_open());
  EXPECT_EQ(view->table_find()->height(), 0);
}

// A screen reader finds every control of a work window showing a list tab named: the toolbar, the
// sidebar, the tab strip and its tabs, the path bar, the table and the find field by the kind.
TEST(ListTabTest, AssistiveToolsFindEveryControlNamed) {
  WorkWindow window;
  window.click_sidebar(panels_test::DEPLOYMENTS);
  auto* view = WorkWindow::listed(window.panel(0));
  ASSERT_NE(view, nullptr);
  view->open_find();
  ASSERT_TRUE(ui_test::wait_until([&] { return view->table_find()->height() == panels::TableFind::OPEN_HEIGHT; }));
  EXPECT_EQ(ui_test::unnamed_controls(*window.work()->window()), std::vector<std::string>{});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(view->table_find()->field())->text(QAccessible::Name).toStdString(),
            "Find Deployments");
}

// Escape reaches the open find bar from the table too, not only from the field: the first clears
// the text (the bar stays open), the second closes it; modifier keys do not matter.
TEST(ListTabTest, EscapeInTheTableClearsThenClosesTheFindBar) {
  WorkWindow window;
  auto* view = pods_listed(window);
  ASSERT_NE(view, nullptr);
  const int all = rows(*view);
  auto* find = view->table_find();
  view->open_find();
  ui_test::type(find->field(), "zzz-none");
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*view) == 0; }));

  ui_test::key(view->table(), Qt::Key_Escape);
  EXPECT_TRUE(find->field()->text().isEmpty());
  EXPECT_TRUE(find->is_open());
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*view) == all; }));
  ui_test::key(view->table(), Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_FALSE(find->is_open());
}

TEST(ListTabTest, ClosingTheWindowReleasesTheBackend) {
  WorkWindow window;
  ASSERT_NE(pods_listed(window), nullptr);
  window.panel(0).split();
  std::weak_ptr<watcher::Background> backend = window.work()->background();
  ASSERT_FALSE(backend.expired());

  window.application().window(0)->window()->close();
  EXPECT_TRUE(ui_test::wait_until([&] { return backend.expired(); }));
}

}  // namespace
