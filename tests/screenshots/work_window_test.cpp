// Pictures of the work window in use: the sidebar of kinds, two panels of tabs, a pod list
// that has just taken a new pod from the cluster, and the find bar open over it.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <gtest/gtest.h>

#include <QSplitter>

#include "app/controls/outline/outline.h"
#include "app/controls/path/menu_item.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/table/table.h"
#include "app/panels/entities.h"
#include "app/panels/entities_controller.h"
#include "app/panels/entity_list_view.h"
#include "app/panels/path_utilities.h"
#include "app/panels/table_find.h"
#include "application/running_application.h"
#include "ui/pictures.h"

namespace {

using entity::EntityType;

// The cluster's answers take longer on a machine busy with builds.
constexpr int CLUSTER_MS = 15000;

// A Pending pod in the shop namespace, which is one of the namespaces chosen in the menu below.
// Upserted once a watch is open, it has to appear in the pod list as a new row.
constexpr char NEW_POD[] = R"({"apiVersion":"v1","kind":"Pod",
  "metadata":{"name":"checkout-canary","namespace":"shop","creationTimestamp":"2026-01-01T00:00:00Z"},
  "spec":{"nodeName":"node-2","containers":[{"name":"checkout","image":"shop/checkout:2.1"}]},
  "status":{"phase":"Pending"}})";

// Clicks the centre of the kind's row in the outline's viewport, as a mouse would. When the row is
// missing, the ASSERT returns only from this helper; the test is still marked failed.
void click_sidebar(shell::WorkViewController& work, const EntityType& kind) {
  auto* outline = work.outline();
  const QModelIndex index = outline->index_of(kind);
  ASSERT_TRUE(index.isValid());
  ui_test::click(outline->viewport(), outline->visualRect(index).center());
}

// Waits until the panel shows a list view whose load spinner is hidden, meaning its first load is
// done. The result of the wait is not checked: on timeout this returns what the last check saw,
// which is null if no list view is shown.
panels::EntityListView* listed(const panels::Entities& panel) {
  panels::EntityListView* view = nullptr;
  ui_test::wait_until([&] {
    const auto shown = panel.shown_entity();
    // The shown view may be some other kind of view; the cast leaves those as null.
    view = shown == nullptr ? nullptr : dynamic_cast<panels::EntityListView*>(shown->view.data());
    return view != nullptr && view->load_spinner()->isHidden();
  }, CLUSTER_MS);
  return view;
}

TEST(ScreenshotTest, WorkWindowWithPanelsAndTheFindBar) {
  auto application = app_test::RunningApplication::with_sample_cluster();
  auto* controller = application->window(0);
  // A fixed size makes the pictures the same size on every run. The window is shown and activated
  // before the context opens.
  controller->window()->resize(1400, 800);
  controller->window()->show();
  controller->window()->activateWindow();
  auto* work = application->open_context(controller, "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  auto& entities = *work->entities();

  click_sidebar(*work, EntityType::PodListWithMetrics{});
  auto* pods = listed(*entities.current_panel());
  ASSERT_NE(pods, nullptr);
  ASSERT_NE(pods->namespace_menu(), nullptr);
  // The loop below looks for shop and monitoring among the menu's actions, so it waits until the
  // menu holds more than three.
  ASSERT_TRUE(ui_test::wait_until([&] { return pods->namespace_menu()->actions().size() > 3; }, CLUSTER_MS));
  for (auto* action : pods->namespace_menu()->actions()) {
    auto* item = qobject_cast<controls::path::MenuItem*>(action);
    // Actions that are not menu items fail the cast and are skipped.
    if (item != nullptr && (item->title() == "shop" || item->title() == "monitoring")) item->click();
  }
  ASSERT_TRUE(ui_test::wait_until([&] { return pods->table()->table_model().rowCount() > 6; }, CLUSTER_MS));

  // Splitting adds a second panel. The next sidebar click fills that panel, and listed() looks for
  // its view there.
  entities.current_panel()->split();
  ASSERT_EQ(entities.panels().size(), 2u);
  click_sidebar(*work, EntityType::DeploymentList{});
  auto* deployments = listed(*entities.panels().at(1));
  ASSERT_NE(deployments, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return deployments->table()->table_model().rowCount() > 3; }, CLUSTER_MS));
  // The user gave the pods the larger part of the width.
  if (auto* split = entities.findChild<QSplitter*>()) split->setSizes({760, 400});
  ui_test::save_picture(*controller->window(), ui_test::PictureFolder::Screenshots, "work-panels.png");

  // The server must have a watch open before the upsert, so the new pod reaches the list as a
  // change after the count taken here.
  const int before = pods->table()->table_model().rowCount();
  ASSERT_TRUE(ui_test::wait_until([&] { return application->server().open_watches() > 0; }, CLUSTER_MS));
  application->server().upsert(NEW_POD);
  ASSERT_TRUE(ui_test::wait_until([&] { return pods->table()->table_model().rowCount() > before; }, CLUSTER_MS));
  pods->table()->setFocus();
  // Control+F on the focused table opens the find bar. is_open is already true before the bar
  // reaches OPEN_HEIGHT, so the test waits for the height before the picture.
  ui_test::key(pods->table(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(pods->table_find()->is_open());
  ASSERT_TRUE(ui_test::wait_until([&] { return pods->table_find()->height() == panels::TableFind::OPEN_HEIGHT; }));
  // Typing one letter gives the find bar a search to show in the picture.
  ui_test::type(pods->table_find()->field(), "c");
  ui_test::wait(50);
  EXPECT_TRUE(ui_test::save_picture(*controller->window(), ui_test::PictureFolder::Screenshots, "work-find.png"));
}

}  // namespace
