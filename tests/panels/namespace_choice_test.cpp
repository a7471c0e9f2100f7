// The namespaces chosen for a kind belong to the kind's rows, which every list tab of the kind in
// the window shows: a choice made in one tab shows in the menu and title of every other, a tab
// opened later starts from it, and closing a tab leaves the others right.

#include <string>

#include <gtest/gtest.h>

#include "app/controls/path/menu_item.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/path/path.h"
#include "work_window.h"

namespace {

using ::entity::EntityType;
using panels_test::DEPLOYMENTS;
using panels_test::PODS;
using panels_test::WorkWindow;

controls::path::MenuItem* item(const elements::menu::NamespaceMenu& menu, const QString& title) {
  for (auto* action : menu.actions()) {
    auto* entry = qobject_cast<controls::path::MenuItem*>(action);
    if (entry != nullptr && entry->title() == title) return entry;
  }
  return nullptr;
}

// What the tab's namespace selector shows: its title and the checked entries ("a,b").
struct Shown {
  std::string title;
  std::string checked;
};

Shown shown(const panels::EntityListView& view) {
  const auto* menu = view.namespace_menu();
  const auto* path = dynamic_cast<const controls::path::Path*>(menu->parentWidget());
  return {path != nullptr ? path->title().toStdString() : std::string(),
          controls::path::checked_titles(*menu).join(',').toStdString()};
}

// Waits until every view shows the namespaces as chosen; reports the first one that does not.
void expect_chosen(const std::vector<panels::EntityListView*>& views, const std::string& title,
                   const std::string& checked) {
  for (std::size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE("tab " + std::to_string(i));
    ui_test::wait_until([&] { return shown(*views[i]).title == title && shown(*views[i]).checked == checked; });
    const auto now = shown(*views[i]);
    EXPECT_EQ(now.title, title);
    EXPECT_EQ(now.checked, checked);
  }
}

// Pods listed in the first panel with the namespace list known to its menu.
panels::EntityListView* pods_with_menu(WorkWindow& window) {
  window.click_sidebar(PODS);
  auto* view = WorkWindow::listed(window.panel(0));
  if (view == nullptr || view->namespace_menu() == nullptr) return nullptr;
  if (!ui_test::wait_until([&] { return item(*view->namespace_menu(), "shop") != nullptr; })) return nullptr;
  return view;
}

TEST(NamespaceChoiceTest, EveryTabOfTheKindShowsTheChoiceMadeInAnyOfThem) {
  WorkWindow window;
  auto* left = pods_with_menu(window);
  ASSERT_NE(left, nullptr);
  expect_chosen({left}, "default", "default");

  item(*left->namespace_menu(), "shop")->click();
  window.panel(0).split();
  ASSERT_EQ(window.entities().panels().size(), 2u);
  auto* right = WorkWindow::shown_list(window.panel(1));
  ASSERT_NE(right, nullptr);
  ASSERT_NE(item(*right->namespace_menu(), "shop"), nullptr);
  expect_chosen({left, right}, "default (+1)", "default,shop");

  // Unticked in the right tab: the left one follows.
  item(*right->namespace_menu(), "shop")->click();
  expect_chosen({left, right}, "default", "default");

  // Ticked again in the right tab, then the right panel closes: the left tab keeps the choice.
  item(*right->namespace_menu(), "kube-system")->click();
  expect_chosen({left, right}, "default (+1)", "default,kube-system");
  window.panel(1).close_all_tabs();
  ASSERT_EQ(window.entities().panels().size(), 1u);
  item(*left->namespace_menu(), "default")->click();
  expect_chosen({left}, "kube-system", "kube-system");
}

TEST(NamespaceChoiceTest, ANewTabStartsFromItsKindsChoiceNotAnotherKinds) {
  WorkWindow window;
  auto* pods = pods_with_menu(window);
  ASSERT_NE(pods, nullptr);
  item(*pods->namespace_menu(), "shop")->click();

  // Deployments, in a panel of their own, start from the namespaces chosen last, then get
  // namespaces of their own.
  window.entities().create_panel(DEPLOYMENTS);
  auto* deployments = WorkWindow::listed(window.panel(1));
  ASSERT_NE(deployments, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return item(*deployments->namespace_menu(), "batch") != nullptr; }));
  expect_chosen({deployments}, "default (+1)", "default,shop");
  for (const char* name : {"batch", "default", "shop"}) item(*deployments->namespace_menu(), name)->click();
  expect_chosen({deployments}, "batch", "batch");
  expect_chosen({pods}, "default (+1)", "default,shop");

  // A further Pods tab shows the namespaces the Pods rows are listed in.
  window.entities().create_panel(PODS);
  auto* more_pods = WorkWindow::shown_list(window.panel(2));
  ASSERT_NE(more_pods, nullptr);
  expect_chosen({pods, more_pods}, "default (+1)", "default,shop");
}

}  // namespace
