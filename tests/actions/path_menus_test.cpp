// The path-bar menus: their entries, choice modes and reports, names kept exactly, and the
// namespace menu following the namespace rows.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/row_set/entity_rows.h"
#include "background/watcher/background.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "actions_fixture.h"
#include "app/controls/path/container_menu.h"
#include "app/controls/path/context_menu.h"
#include "app/controls/path/entities_menu.h"
#include "app/controls/path/menu_item.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/path/path.h"

namespace actions_test {
namespace {

using controls::path::MenuItem;
using controls::path::SelectionMode;
using elements::menu::ContainerMenu;
using elements::menu::NamespaceMenu;
using entity::EntityType;

// One dark style shared by every menu built in these tests.
const auto STYLE = controls::style::Style::dark();

// Keeps only the actions that are MenuItem entries, in the menu's own order, so any other action
// in the menu is left out of the checks.
std::vector<MenuItem*> items_of(const QMenu& menu) {
  std::vector<MenuItem*> items;
  for (QAction* action : menu.actions()) {
    if (auto* item = qobject_cast<MenuItem*>(action)) items.push_back(item);
  }
  return items;
}

// Title and check state of every entry, as "title" or "title*" for a checked one.
QStringList entries(const QMenu& menu) {
  QStringList shown;
  // A checked entry titled "app" gives "app*" and an unchecked one gives "app", so one list
  // compares titles and check states at once.
  for (const MenuItem* item : items_of(menu)) shown.push_back(item->title() + (item->state() ? "*" : ""));
  return shown;
}

TEST(PathMenus, ContextMenuIsOneCheckedEntryInSingleChoiceWithTheNameKeptExactly) {
  // The context name holds an ampersand and markup, so the test can show that the name reaches the
  // entry unchanged.
  const elements::menu::ContextMenu menu(STYLE, context::Context{"R&D <b>prod</b>", "c", "u", "/k"});
  EXPECT_EQ(controls::path::selection_mode(menu), SelectionMode::SelectOne);
  const auto items = items_of(menu);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0]->state());
  // The entry's data keeps the raw name, while its text doubles the ampersand so Qt shows it
  // literally instead of taking it as a mnemonic; the markup is left as plain characters.
  EXPECT_EQ(items[0]->data().toString(), "R&D <b>prod</b>");
  EXPECT_EQ(items[0]->text(), "R&&D <b>prod</b>");
}

TEST(PathMenus, EntitiesMenuTitlesAnObjectByItsNameAndAListByItsKind) {
  struct Case {
    const char* name;
    EntityType entity_type;
    QString title;
  };
  // A list is titled by its kind and an object by its own name, whether or not it has a namespace.
  const Case cases[] = {
      {"list", EntityType::PodListWithMetrics{}, "Pods"},
      {"object, no namespace", EntityType::Pod{"uid", "web-1", "default"}, "web-1"},
      {"cluster object", EntityType::Node{"uid", "node-a"}, "node-a"},
      {"group", EntityType::Workload{}, QString::fromStdString(EntityType(EntityType::Workload{}).name())},
      // A filtered list has an identity without a name: titled like its kind, never empty.
      {"filtered list", EntityType::PodListWithMetricsByLabels{"default", {}},
       QString::fromStdString(EntityType(EntityType::PodListWithMetricsByLabels{"default", {}}).name())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const elements::menu::EntitiesMenu menu(c.entity_type, STYLE);
    // Each entity menu holds exactly one entry, and it is checked, hence the single trailing "*".
    EXPECT_EQ(entries(menu), QStringList{c.title + "*"});
    EXPECT_FALSE(c.title.isEmpty());
    EXPECT_EQ(controls::path::selection_mode(menu), SelectionMode::SelectAny);
  }
}

TEST(PathMenus, ContainerMenuListsThePodsContainersAllCheckedAndReportsTheChoice) {
  // The doubled braces are fmt escapes for literal JSON braces; the two placeholders take the
  // containers array and the statuses array.
  const auto pod_with = [](const char* containers_json, const char* statuses_json) {
    return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"p","namespace":"default"}},
      "spec":{{"containers":{}}},"status":{{"containerStatuses":{}}}}})",
                       containers_json, statuses_json);
  };
  const std::string json = pod_with(R"([{"name":"app"},{"name":"R&D"},{"name":"<i>log</i>"}])",
                                    R"([{"name":"app","ready":true},{"name":"R&D","ready":true},
                                        {"name":"<i>log</i>","ready":false}])");
  const std::vector<std::string> expected = {"app", "R&D", "<i>log</i>"};
  // Container names come from the pod in both the list kind and the single-pod kind, in spec
  // order; a Deployment gives none.
  EXPECT_EQ(elements::menu::container_names(entity_of(EntityType::PodListWithMetrics{}, json)), expected);
  EXPECT_EQ(elements::menu::container_names(entity_of(EntityType::PodWithMetric{}, json)), expected);
  EXPECT_TRUE(elements::menu::container_names(entity_of(EntityType::DeploymentList{}, deployment_json("d", 1))).empty());

  ContainerMenu menu(STYLE, expected);
  EXPECT_EQ(entries(menu), QStringList({"app*", "R&D*", "<i>log</i>*"}));
  QSignalSpy chosen(&menu, &ContainerMenu::containers_chosen);
  menu.popup(QPoint(0, 0));
  const auto items = items_of(menu);
  // Clicking "R&D" unchecks it and reports {"app", "<i>log</i>"}; clicking "app" then reports
  // {"<i>log</i>"}.
  ui_test::click(items[1]->row());
  ui_test::click(items[0]->row());
  // The third click would leave nothing chosen, so it is refused and nothing is reported, which is
  // why exactly two reports are expected.
  ui_test::click(items[2]->row());  // the last checked one stays checked
  ASSERT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen[0][0].toStringList(), QStringList({"app", "<i>log</i>"}));
  EXPECT_EQ(chosen[1][0].toStringList(), QStringList({"<i>log</i>"}));
  // Clicking entries toggles them without closing the menu, so it has to be hidden by hand.
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

// Namespace rows fed as a watch feeds them.
struct NamespaceRows {
  row_set::RowSet rows{EntityType::NamespaceList{}};

  // Feeds an add event the way a watch would, with a uid derived from the name.
  void apply(std::string_view name) {
    const auto json = fmt::format(R"({{"apiVersion":"v1","kind":"Namespace","metadata":{{"name":"{0}","uid":"{1}"}}}})",
                                  name, uid(name));
    rows.handle(row_set::HandleEvent::Apply{entity_of(EntityType::NamespaceList{}, json)});
  }
  // The delete event carries the same uid as the earlier apply, so it matches that row.
  void remove(std::string_view name) {
    const auto json = fmt::format(R"({{"apiVersion":"v1","kind":"Namespace","metadata":{{"name":"{0}","uid":"{1}"}}}})",
                                  name, uid(name));
    rows.handle(row_set::HandleEvent::Delete{entity_of(EntityType::NamespaceList{}, json)});
  }
  // A stable uid per name.
  static std::string uid(std::string_view name) {
    // Keeps the low 48 bits of the name's hash as 12 hex digits; std::hash gives the same value
    // for the same name within one run.
    return fmt::format("00000000-0000-0000-0000-{:012x}", std::hash<std::string_view>{}(name) & 0xffffffffffffULL);
  }
};

TEST(PathMenus, NamespaceMenuKeepsTheChoiceAcrossRebuilds) {
  NamespaceRows rows;
  rows.apply("x");
  rows.apply("y");
  // Built with the initial choice {"x"}, so only "x" starts checked.
  NamespaceMenu menu(STYLE, rows.rows, {"x"});
  EXPECT_EQ(entries(menu), QStringList({"x*", "y"}));

  QSignalSpy chosen(&menu, &NamespaceMenu::namespaces_chosen);
  menu.popup(QPoint(0, 0));
  // The second entry is "y"; checking it reports both chosen names.
  ui_test::click(items_of(menu)[1]->row());
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0][0].toStringList(), QStringList({"x", "y"}));
  menu.hide();

  rows.apply("z");
  // A rebuild keeps the current choice of "x" and "y", and the new "z" arrives unchecked.
  menu.update_namespaces();
  EXPECT_EQ(entries(menu), QStringList({"x*", "y*", "z"}));

  // A checked namespace that goes is no longer chosen; the others stay.
  rows.remove("x");
  menu.update_namespaces();
  EXPECT_EQ(entries(menu), QStringList({"y*", "z"}));

  // When the only checked one goes, nothing is checked; the next rebuild applies the initial choice.
  rows.apply("x");
  menu.update_namespaces();
  // The returning "x" is not re-checked, because "y" is still chosen.
  EXPECT_EQ(entries(menu), QStringList({"x", "y*", "z"}));
  rows.remove("y");
  // With "y" gone nothing is checked, and this rebuild does not yet fall back to the initial
  // choice.
  menu.update_namespaces();
  EXPECT_EQ(entries(menu), QStringList({"x", "z"}));
  // This next rebuild, finding nothing checked, applies the initial {"x"} again.
  menu.update_namespaces();
  EXPECT_EQ(entries(menu), QStringList({"x*", "z"}));

  // Names are data, never markup or mnemonics.
  rows.apply("R&D");
  menu.update_namespaces();
  const auto items = items_of(menu);
  // The menu now has three entries, "R&D", "x" and "z", and "R&D" is the first.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->data().toString(), "R&D");
  EXPECT_EQ(items[0]->text(), "R&&D");
}

TEST(PathMenus, NamespaceMenuWithoutAnInitialChoiceChecksNothing) {
  NamespaceRows rows;
  rows.apply("a");
  rows.apply("b");
  // With an empty initial choice, neither building the menu nor rebuilding it checks anything.
  NamespaceMenu menu(STYLE, rows.rows, {});
  EXPECT_EQ(entries(menu), QStringList({"a", "b"}));
  menu.update_namespaces();
  EXPECT_EQ(entries(menu), QStringList({"a", "b"}));
}

TEST_F(ActionsTest, NamespaceMenuFollowsTheClustersNamespaces) {
  // Reads the server's namespaces again on each call, so each wait compares against the current
  // list.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& json : server_->list("/api/v1/namespaces")) out.emplace_back(kube::Object::parse(json)->name());
    return out;
  };
  ASSERT_FALSE(names().empty());
  auto rows = background_->take_row_set(EntityType::NamespaceList{});
  const auto row_count = [&] { return rows.lock_rows()->get_rows().size(); };
  // Waits until the watched rows have caught up with the server, so the menu is not built from a
  // partial listing.
  ASSERT_TRUE(ui_test::wait_until([&] { return row_count() == names().size(); }));
  NamespaceMenu menu(STYLE, rows, {"default"});
  // One entry per namespace on the server.
  EXPECT_EQ(static_cast<std::size_t>(items_of(menu).size()), names().size());
  EXPECT_TRUE(entries(menu).contains("default*"));

  server_->create(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"added"}})");
  // Waits for the watch to deliver the created namespace before rebuilding.
  ASSERT_TRUE(ui_test::wait_until([&] { return row_count() == names().size(); }));
  menu.update_namespaces();
  EXPECT_TRUE(entries(menu).contains("added"));
  // The rebuild keeps "default" checked while the new namespace comes in unchecked.
  EXPECT_TRUE(entries(menu).contains("default*"));

  server_->remove("/api/v1/namespaces/added");
  // Waits for the watch to drop the removed namespace, so the count matches again.
  ASSERT_TRUE(ui_test::wait_until([&] { return row_count() == names().size(); }));
  menu.update_namespaces();
  EXPECT_FALSE(entries(menu).contains("added"));
  EXPECT_EQ(static_cast<std::size_t>(items_of(menu).size()), names().size());
}

}  // namespace
}  // namespace actions_test
