// Where navigation opens a page, what closing tabs and panels leaves, and tabs dragged
// between panels, in a work window on the sample cluster.

#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QToolButton>

#include "app/controls/path/namespace_menu.h"
#include "app/controls/tabs/tab_drag.h"
#include "app/panels/entity/entity_view.h"
#include "app/panels/tab_kinds.h"
#include "work_window.h"

namespace {

using controls::hyper_link::COMMAND_FLAG;
using controls::hyper_link::CONTROL_FLAG;
using controls::hyper_link::HyperLinkEvent;
using controls::hyper_link::OPTION_FLAG;
using controls::hyper_link::SHIFT_FLAG;
using ::entity::EntityType;
using panels::Opened;
using panels_test::DEPLOYMENTS;
using panels_test::PODS;
using panels_test::WorkWindow;

const EntityType POD = EntityType::PodWithMetric{"6f1c1b6e-8c1a-4a52-9a6f-0d8f1d3f4a11", "web-1", "shop"};

std::vector<EntityType> kinds(const panels::Entities& panel) {
  std::vector<EntityType> all;
  for (const auto& record : panel.entities()) all.push_back(record->entity_type);
  return all;
}

std::optional<EntityType> shown(const panels::Entities& panel) {
  const auto record = panel.shown_entity();
  return record == nullptr ? std::nullopt : std::optional<EntityType>(record->entity_type);
}

std::size_t current_index(const WorkWindow& window) {
  const auto all = window.entities().panels();
  return static_cast<std::size_t>(std::find(all.begin(), all.end(), window.entities().current_panel()) - all.begin());
}

TEST(NavigationTest, ModifierKeysDecideWhereALinkOpens) {
  struct Case {
    const char* name;
    std::uint64_t flags;
    std::vector<EntityType> first_panel;
    std::size_t panel_count;
    std::size_t current;
  };
  const Case cases[] = {
      {"plain click replaces the list", 0, {POD}, 1, 0},
      {"shift alone is a plain click", SHIFT_FLAG, {POD}, 1, 0},
      {"option alone is a plain click", OPTION_FLAG, {POD}, 1, 0},
      {"control (the Linux meta key) alone is a plain click", CONTROL_FLAG, {POD}, 1, 0},
      {"command opens a new tab", COMMAND_FLAG, {PODS, POD}, 1, 0},
      {"command and shift open in a new panel", COMMAND_FLAG | SHIFT_FLAG, {PODS}, 2, 1},
  };
  WorkWindow window;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    while (window.entities().panels().size() > 1) window.entities().close_panel(window.panel(1).id());
    auto& first = window.panel(0);
    first.close_all_tabs();
    ASSERT_EQ(first.show_entity(PODS), Opened::NewTab);

    first.show_entity(HyperLinkEvent{POD, c.flags, controls::hyper_link::PAGE_LOGS});

    EXPECT_EQ(kinds(first), c.first_panel);
    ASSERT_EQ(window.entities().panels().size(), c.panel_count);
    EXPECT_EQ(current_index(window), c.current);
    auto& last = window.panel(c.panel_count - 1);
    EXPECT_EQ(shown(last), POD);
    EXPECT_EQ(last.tabs()->count(), last.entities().size());
  }
}

TEST(NavigationTest, AnEqualOpenTabIsSelectedAgainAndNothingCloses) {
  WorkWindow window;
  auto& panel = window.panel(0);
  window.click_sidebar(PODS);
  ASSERT_EQ(shown(panel), PODS);
  panel.show_entity(HyperLinkEvent{DEPLOYMENTS, COMMAND_FLAG});
  ASSERT_EQ(shown(panel), DEPLOYMENTS);

  window.click_sidebar(PODS);
  EXPECT_EQ(shown(panel), PODS);
  panel.show_entity(HyperLinkEvent{DEPLOYMENTS, 0});
  EXPECT_EQ(shown(panel), DEPLOYMENTS);
  EXPECT_EQ(kinds(panel), (std::vector<EntityType>{PODS, DEPLOYMENTS}));
  EXPECT_EQ(panel.tabs()->count(), 2u);

  // A single object without identity opens nothing, so a plain click on it closes nothing.
  panel.show_entity(HyperLinkEvent{EntityType::Pod{"", "", ""}, 0});
  EXPECT_EQ(panel.show_single_entity(EntityType::Cluster{}, panels::DetailPage::Detail, std::nullopt),
            Opened::Nothing);
  EXPECT_EQ(kinds(panel), (std::vector<EntityType>{PODS, DEPLOYMENTS}));
}

TEST(NavigationTest, ClosingTabsShowsTheNextAndKeepsTheLastPanel) {
  WorkWindow window;
  auto& panel = window.panel(0);
  const EntityType services = EntityType::ServiceList{};
  for (const auto& kind : {PODS, DEPLOYMENTS, services}) panel.show_entity(HyperLinkEvent{kind, COMMAND_FLAG});
  ASSERT_EQ(shown(panel), services);

  // A tab that is not shown goes without changing what is shown.
  panel.close_tab(panel.entities().at(1)->id);
  EXPECT_EQ(shown(panel), services);
  // The shown tab goes: the first left is shown.
  panel.close_tab(panel.entities().at(1)->id);
  EXPECT_EQ(shown(panel), PODS);
  QPointer<panels::TabView> view = panel.entities().at(0)->view;
  panel.close_tab(panel.entities().at(0)->id);

  EXPECT_EQ(window.entities().panels().size(), 1u);
  EXPECT_EQ(shown(panel), std::nullopt);
  EXPECT_EQ(panel.tabs()->count(), 0u);
  EXPECT_TRUE(ui_test::wait_until([&] { return view == nullptr; }));
}

TEST(NavigationTest, SplitAndCloseKeepTheCloseAllButtonsAndTheCurrentPanel) {
  WorkWindow window;
  auto& controller = window.entities();
  EXPECT_TRUE(window.panel(0).close_all_button()->isHidden());

  // A panel that never had a tab splits into the pod list.
  ui_test::click(window.panel(0).split_button());
  ASSERT_EQ(controller.panels().size(), 2u);
  EXPECT_EQ(shown(window.panel(1)), EntityType(EntityType::PodList{}));
  EXPECT_EQ(controller.current_panel(), &window.panel(1));
  for (auto* panel : controller.panels()) EXPECT_FALSE(panel->close_all_button()->isHidden());

  // A split takes the kind of the panel that is current.
  window.click_sidebar(DEPLOYMENTS);
  window.panel(1).split();
  ASSERT_EQ(controller.panels().size(), 3u);
  EXPECT_EQ(shown(window.panel(2)), DEPLOYMENTS);
  EXPECT_EQ(controller.current_panel(), &window.panel(2));

  // With the third current, closing the second makes the first current.
  QPointer<panels::Entities> second = &window.panel(1);
  ui_test::click(second->close_all_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return second == nullptr; }));
  ASSERT_EQ(controller.panels().size(), 2u);
  EXPECT_EQ(controller.current_panel(), &window.panel(0));

  window.panel(1).close_all_tabs();
  ASSERT_EQ(controller.panels().size(), 1u);
  EXPECT_TRUE(window.panel(0).close_all_button()->isHidden());
}

TEST(NavigationTest, CommandShiftFromTheLeftOfThreeShowsInTheMiddleWithoutMakingItCurrent) {
  WorkWindow window;
  auto& controller = window.entities();
  window.panel(0).show_entity(PODS);
  window.panel(0).split();
  window.panel(1).show_entity(POD);
  window.panel(1).split();
  ASSERT_EQ(controller.panels().size(), 3u);

  window.panel(0).show_entity(HyperLinkEvent{POD, COMMAND_FLAG | SHIFT_FLAG, controls::hyper_link::PAGE_YAML});

  EXPECT_EQ(controller.panels().size(), 3u);
  EXPECT_EQ(shown(window.panel(1)), POD);
  EXPECT_EQ(window.panel(1).entities().size(), 2u);  // the equal tab is selected again
  EXPECT_EQ(controller.current_panel(), &window.panel(2));
}

TEST(NavigationTest, ADraggedTabMovesWithItsView) {
  WorkWindow window;
  auto& controller = window.entities();
  window.panel(0).show_entity(PODS);
  window.panel(0).split();
  window.panel(1).show_entity(HyperLinkEvent{DEPLOYMENTS, COMMAND_FLAG});
  QPointer<panels::Entities> source = &window.panel(0);
  auto& target = window.panel(1);
  QPointer<panels::TabView> view = source->entities().at(0)->view;
  controller.select_panel(source->id());

  // The only tab of one of two panels goes to the other: the source panel closes.
  ASSERT_TRUE(controls::tabs::drop_tab(*source->tabs(), 0, *target.tabs(), 0));
  EXPECT_TRUE(ui_test::wait_until([&] { return source == nullptr; }));
  ASSERT_EQ(controller.panels().size(), 1u);
  EXPECT_EQ(controller.current_panel(), &target);
  EXPECT_EQ(shown(target), PODS);
  EXPECT_EQ(target.shown_entity()->view, view);
  EXPECT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
}

// A tab dragged to another panel acts on the panel that holds it: a link in its table replaces
// it there (the tab shown in its old panel stays), and a click in its table makes that panel current.
TEST(NavigationTest, ADraggedTabNavigatesInThePanelThatHoldsIt) {
  WorkWindow window;
  auto& controller = window.entities();
  auto& left = window.panel(0);
  left.show_entity(PODS);
  left.split();
  auto& right = window.panel(1);
  left.show_entity(HyperLinkEvent{DEPLOYMENTS, COMMAND_FLAG});
  QPointer<panels::TabView> moved = left.entities().at(0)->view;
  ASSERT_EQ(left.entities().at(0)->entity_type, PODS);

  ASSERT_TRUE(controls::tabs::drop_tab(*left.tabs(), 0, *right.tabs(), 1));
  auto* list = WorkWindow::listed(right);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list, moved.data());
  ASSERT_TRUE(ui_test::wait_until([&] { return list->table()->table_model().rowCount() > 0; }));

  controller.select_panel(left.id());
  auto* table = list->table();
  ui_test::click(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
  EXPECT_EQ(controller.current_panel(), &right);

  controls::hyper_link::send_show_entity(table->target(), HyperLinkEvent{POD, 0});
  EXPECT_EQ(kinds(left), std::vector<EntityType>{DEPLOYMENTS});
  EXPECT_EQ(shown(left), DEPLOYMENTS);
  EXPECT_EQ(kinds(right), (std::vector<EntityType>{PODS, POD}));
  EXPECT_EQ(shown(right), POD);
}

// Once the panel a tab came from is closed, the tab still acts: Back and the namespace menu
// reach the panel that holds it.
TEST(NavigationTest, ADraggedTabActsAfterItsFirstPanelClosed) {
  WorkWindow window;
  auto& controller = window.entities();
  window.panel(0).show_entity(PODS);
  window.panel(0).show_entity(HyperLinkEvent{POD, 0});  // a detail tab with Back to the pods
  window.panel(0).split();
  window.panel(1).show_entity(HyperLinkEvent{DEPLOYMENTS, COMMAND_FLAG});
  window.panel(1).split();
  ASSERT_EQ(controller.panels().size(), 3u);
  QPointer<panels::Entities> first = &window.panel(0);
  QPointer<panels::Entities> second = &window.panel(1);
  auto& last = window.panel(2);

  // The detail tab goes to the last panel, the deployments list too: both first panels close.
  auto* detail = dynamic_cast<panels::entity::EntityView*>(first->entities().at(0)->view.data());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(controls::tabs::drop_tab(*first->tabs(), 0, *last.tabs(), 1));
  EXPECT_TRUE(ui_test::wait_until([&] { return first == nullptr; }));
  ASSERT_EQ(second->entities().size(), 2u);
  QPointer<panels::TabView> deployments = second->entities().at(1)->view;
  ASSERT_TRUE(controls::tabs::drop_tab(*second->tabs(), 1, *last.tabs(), 2));
  ASSERT_TRUE(controls::tabs::drop_tab(*second->tabs(), 0, *last.tabs(), 3));
  EXPECT_TRUE(ui_test::wait_until([&] { return second == nullptr; }));
  ASSERT_EQ(controller.panels().size(), 1u);

  auto* list = dynamic_cast<panels::EntityListView*>(deployments.data());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->namespace_menu(), nullptr);
  const auto listed_in = [&](const std::string& ns) {
    return static_cast<int>(window.server().list("/apis/apps/v1/namespaces/" + ns + "/deployments").size());
  };
  ASSERT_GT(listed_in("shop"), 0);
  emit list->namespace_menu()->namespaces_chosen(QStringList{"default", "shop"});
  // A table behind another tab takes its rows when shown.
  last.select_tab(list->id());
  EXPECT_TRUE(ui_test::wait_until(
      [&] { return list->table()->table_model().rowCount() == listed_in("default") + listed_in("shop"); }, 10000));

  last.select_tab(detail->id());
  detail->back();
  EXPECT_EQ(shown(last), PODS);
  const auto open = kinds(last);
  EXPECT_EQ(std::count(open.begin(), open.end(), POD), 1) << "Back replaced the moved detail tab";
}

// The table of a detail page (the jobs of a CronJob) makes its panel current when pressed, as
// every other table of a panel does: the sidebar then opens beside it.
TEST(NavigationTest, APressInADetailPageTableMakesItsPanelCurrent) {
  WorkWindow window;
  auto& controller = window.entities();
  const auto stored = boost::json::parse(
      *window.server().get(test_api::ApiServer::object_path("batch/v1", "cronjobs", "batch", "nightly-report")));
  const EntityType cron_job =
      EntityType::CronJob{std::string(stored.at("metadata").at("uid").as_string()), "nightly-report", "batch"};
  auto& left = window.panel(0);
  left.show_entity(cron_job);
  auto* detail = dynamic_cast<panels::entity::EntityView*>(left.shown_entity()->view.data());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return detail->state() == panels::entity::EntityViewState::Detail; }, 10000));
  const auto tables = detail->page()->findChildren<controls::table::Table*>();
  ASSERT_FALSE(tables.isEmpty());
  left.split();
  ASSERT_EQ(controller.current_panel(), &window.panel(1));

  // The press lands on the age of the first job, once the jobs are listed: at a name it would
  // follow the link to that job instead.
  auto* jobs = tables.front();
  ASSERT_TRUE(ui_test::wait_until([&] { return jobs->table_model().rowCount() > 0; }, 10000));
  const auto& model = jobs->table_model();
  ui_test::click(jobs->viewport(), jobs->visualRect(model.index(0, model.columnCount() - 1)).center());
  EXPECT_EQ(controller.current_panel(), &left);
  window.click_sidebar(DEPLOYMENTS);
  EXPECT_EQ(shown(left), DEPLOYMENTS);
}

TEST(NavigationTest, ClosingOneOfTwoEqualTabsKeepsThePanelWithTheOther) {
  WorkWindow window;
  auto& controller = window.entities();
  window.panel(0).show_entity(PODS);
  window.panel(0).split();  // the second panel lists pods too
  window.panel(1).split();
  window.panel(2).show_entity(HyperLinkEvent{DEPLOYMENTS, 0});
  ASSERT_EQ(controller.panels().size(), 3u);

  ASSERT_TRUE(controls::tabs::drop_tab(*window.panel(0).tabs(), 0, *window.panel(1).tabs(), 1));
  ASSERT_TRUE(ui_test::wait_until([&] { return controller.panels().size() == 2u; })) << "the emptied panel closes";
  ASSERT_EQ(controller.panels().size(), 2u);
  auto& both = window.panel(0);
  ASSERT_EQ(kinds(both), (std::vector<EntityType>{PODS, PODS}));

  both.close_tab(both.shown_entity()->id);
  ASSERT_EQ(controller.panels().size(), 2u);
  EXPECT_EQ(&window.panel(0), &both);
  EXPECT_EQ(shown(both), PODS);
  EXPECT_EQ(both.entities().size(), 1u);
}

TEST(NavigationTest, LinkPagesOutsideTheKnownOnesOpenTheDefaultPage) {
  struct Case {
    std::uint8_t tab;
    panels::DetailPage page;
  };
  const Case cases[] = {{0, panels::DetailPage::Detail}, {1, panels::DetailPage::Logs},
                        {2, panels::DetailPage::Source}, {3, panels::DetailPage::Events},
                        {4, panels::DetailPage::Detail}, {255, panels::DetailPage::Detail}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    EXPECT_EQ(panels::page_of_link(c.tab), c.page);
  }
}

}  // namespace
