// The context menu: its entries for each kind of row and selection, what each entry sends, that
// an entry acts on the objects selected when the menu opened, and that a screen reader reads it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"
#include "ui/ui_actions.h"

namespace {

using controls::hyper_link::COMMAND_FLAG;
using controls::hyper_link::SHIFT_FLAG;
using controls::table::Table;
using table_test::RecordingActions;
using Strings = std::vector<std::string>;

// Every menu ends with these; the menus for several rows or for no row hold only these.
const Strings COMMON = {"Open in new tab", "Open in new panel", "Yaml", "Delete"};

// Taken by value, so each case gets its own list with the common entries appended.
Strings with_common(Strings first) {
  first.insert(first.end(), COMMON.begin(), COMMON.end());
  return first;
}

struct Menu {
  // Entries are the actions' data strings, not their shown text.
  Strings titles;  // submenu entries as "Shell>app"
  // Lists only top-level entries that are disabled.
  Strings disabled;
  // Set only when a popup was found while the menu was open.
  bool shown = false;
};

// Follows a path such as "Shell>app" one level at a time by action data; only the first match per
// level is tried, and nullptr means no match, or a match with no submenu.
QAction* find_action(QMenu& menu, const QString& path) {
  const auto parts = path.split(QLatin1Char('>'));
  for (auto* action : menu.actions()) {
    if (action->data().toString() != parts.front()) continue;
    if (parts.size() == 1) return action;
    return action->menu() ? find_action(*action->menu(), parts.mid(1).join(QLatin1Char('>'))) : nullptr;
  }
  return nullptr;
}

// Right-clicks the point as a user does and reads the menu; `while_open` runs before `choose`
// is triggered.
Menu open_menu(Table& table, QPoint pos, const QString& choose = {}, const std::function<void()>& while_open = {}) {
  // The timer callback captures this by reference; it finishes inside the event loop before the
  // function returns.
  Menu seen;
  // Queued before the menu opens: the menu runs its own event loop while shown, and this callback
  // fires inside it, reads the menu, acts, and closes it so the call returns. With no popup, shown
  // stays false.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen.shown = true;
    for (auto* action : menu->actions()) {
      const auto title = action->data().toString().toStdString();
      seen.titles.push_back(title);
      if (!action->isEnabled()) seen.disabled.push_back(title);
      if (action->menu()) {
        // Submenu entries are read one level deep only.
        for (auto* sub : action->menu()->actions()) seen.titles.push_back(title + ">" + sub->data().toString().toStdString());
      }
    }
    // Runs before the choice, so a test can change the rows between the menu opening and an entry
    // being chosen.
    if (while_open) while_open();
    if (!choose.isEmpty()) {
      auto* action = find_action(*menu, choose);
      EXPECT_NE(action, nullptr) << choose.toStdString();
      if (action) action->trigger();
    }
    // Closing ends the menu's loop; a triggered entry has already acted.
    menu->close();
  });
  ui_test::right_click(table.viewport(), pos);
  // The context-menu event is sent straight to the viewport, at the same point and its global
  // position, to open the menu.
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(table.viewport(), &event);
  // Lets queued events run, including the timer when no menu appeared.
  ui_test::wait(0);
  return seen;
}

struct Case {
  const char* name;
  std::vector<entity::Entity> objects;
  std::vector<int> selected;  // rows selected before the right-click
  // -1 is mapped by row_point to a point below the rows.
  int clicked_row;            // -1: below the last row
  Strings titles;
  QString choose;
  // Each call written as describe() writes it.
  Strings calls;  // "action name[:detail]" of the fake
  std::vector<std::pair<std::uint8_t, std::uint64_t>> events;  // tab and flags sent to the target
};

std::vector<Case> cases() {
  using namespace table_test;
  // The pod's Shell submenu lists only ready containers (app, not sidecar), and a pod with none
  // gets no Shell. Restart is offered for the deployment and the daemon set, and a cron job's
  // Resume or Suspend sends suspend with false or true.
  return {
      {"pod with one ready container", {pod("api", uid(1), {{"app", true}, {"sidecar", false}})}, {}, 0,
       with_common({"Open", "Shell", "Shell>app", "Logs", "Events"}), "Shell>app", {"terminal api:app"}, {}},
      {"pod with no ready container", {pod("api", uid(1), {{"app", false}})}, {}, 0,
       with_common({"Open", "Logs", "Events"}), "Logs", {}, {{1, COMMAND_FLAG}}},
      {"deployment", {deployment("web", uid(1))}, {}, 0, with_common({"Open", "Scale", "Restart", "Events"}), "Scale",
       {"scale web"}, {}},
      // A ReplicaSet's controller ignores the restart annotation: no Restart.
      {"replica set", {replica_set("web-7d9f", uid(1))}, {}, 0, with_common({"Open", "Scale", "Events"}), "Scale",
       {"scale web-7d9f"}, {}},
      {"daemon set", {daemon_set("agent", uid(1))}, {}, 0, with_common({"Open", "Restart", "Events"}), "Restart",
       {"restart agent"}, {}},
      {"suspended cron job", {cron_job("backup", uid(1), true)}, {}, 0,
       with_common({"Open", "Resume", "Trigger", "Events"}), "Resume", {"suspend backup:false"}, {}},
      {"running cron job", {cron_job("backup", uid(1), false)}, {}, 0,
       with_common({"Open", "Suspend", "Trigger", "Events"}), "Suspend", {"suspend backup:true"}, {}},
      {"node", {node("worker-1", uid(1))}, {}, 0, with_common({"Open", "Shell", "Events"}), "Shell",
       {"terminal worker-1"}, {}},
      {"open replaces the tab", {deployment("web", uid(1))}, {}, 0, with_common({"Open", "Scale", "Restart", "Events"}),
       "Open", {}, {{0, 0}}},
      {"several rows: yaml per row", {pod("a", uid(1)), pod("b", uid(2)), pod("c", uid(3))}, {0, 2}, 0, COMMON, "Yaml",
       {}, {{2, COMMAND_FLAG}, {2, COMMAND_FLAG}}},
      {"several rows: new panel", {pod("a", uid(1)), pod("b", uid(2))}, {0, 1}, 1, COMMON, "Open in new panel", {},
       {{0, COMMAND_FLAG | SHIFT_FLAG}, {0, COMMAND_FLAG | SHIFT_FLAG}}},
      {"several rows: delete all at once", {pod("a", uid(1)), pod("b", uid(2)), pod("c", uid(3))}, {0, 1, 2}, 2,
       COMMON, "Delete", {"delete a,b,c"}, {}},
      {"no row: new tab sends nothing", {pod("a", uid(1))}, {}, -1, COMMON, "Open in new tab", {}, {}},
  };
}

std::string describe(const RecordingActions::Call& call) {
  std::string names;
  // Names are joined with commas, so a three-object delete reads "delete a,b,c".
  for (const auto& name : call.names) names += (names.empty() ? "" : ",") + name;
  return call.action + " " + names + (call.detail ? ":" + *call.detail : "");
}

class TableMenu : public ::testing::Test {
 protected:
  // Each test installs a Qt-backed main thread before any table is built.
  void SetUp() override { common::install_main_thread(std::make_shared<app::QtMainThread>()); }

  // actions may be null, as in the last test, where no menu is expected.
  std::unique_ptr<Table> make_table(const row_set::RowSet& rows, std::shared_ptr<RecordingActions> actions) {
    auto table = std::make_unique<Table>(controls::style::Style::dark(), rows, std::move(actions));
    table->set_target(&receiver_);
    table->resize(900, 300);
    table->show();
    return table;
  }

  QPoint row_point(Table& table, int row) {
    // (400, 280) in a 300-high table lies below the at most three rows these tests list.
    if (row < 0) return {400, 280};
    // The centre of column 2 in the row.
    return table.visualRect(table.table_model().index(row, 2)).center();
  }

  void select(Table& table, const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The first click replaces the selection and later ones add with Control; an empty list
      // clicks nothing, leaving the right-click to decide.
      ui_test::click(table.viewport(), row_point(table, rows[i]), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
  }

  table_test::RecordingReceiver receiver_;
};

TEST_F(TableMenu, OffersTheEntriesOfTheKindAndSelectionAndActsOnThem) {
  for (const auto& test : cases()) {
    SCOPED_TRACE(test.name);
    receiver_.events.clear();
    auto actions = std::make_shared<RecordingActions>();
    // The list kind comes from the first object.
    auto table = make_table(table_test::listed(table_test::list_of(test.objects.front()), test.objects), actions);
    select(*table, test.selected);

    const auto menu = open_menu(*table, row_point(*table, test.clicked_row), test.choose);
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.titles, test.titles);
    // Delete is disabled only when nothing was selected and the click fell below the last row.
    EXPECT_EQ(menu.disabled, test.selected.empty() && test.clicked_row < 0 ? Strings{"Delete"} : Strings{});
    Strings calls;
    for (const auto& call : actions->calls) calls.push_back(describe(call));
    EXPECT_EQ(calls, test.calls);
    std::vector<std::pair<std::uint8_t, std::uint64_t>> events;
    for (const auto& event : receiver_.events) events.emplace_back(event.tab, event.modifier_flags);
    EXPECT_EQ(events, test.events);
  }
}

TEST_F(TableMenu, ActsOnTheObjectsSelectedWhenItOpened) {
  using namespace table_test;
  auto actions = std::make_shared<RecordingActions>();
  auto rows = listed(entity::EntityType::DeploymentList{}, {deployment("db", uid(2)), deployment("web", uid(3))});
  auto table = make_table(rows, actions);
  // Feeds row changes to the table; the handler is never dropped in this test.
  controls::table::follow_rows(rows, *table);
  select(*table, {1});

  // The menu opens on web; the row inserted and selectRow(1) while it is open must not change what
  // Delete acts on.
  open_menu(*table, row_point(*table, 1), QStringLiteral("Delete"), [&] {
    // While the menu is open a row arrives above and the selection moves to another object.
    rows.handle(row_set::HandleEvent::Apply{deployment("api", uid(1))});
    table->selectRow(1);
  });
  ASSERT_EQ(actions->calls.size(), 1U);
  EXPECT_EQ(describe(actions->calls.front()), "delete web");

  actions->calls.clear();
  // After catch_up the rows are api, db and web, so row 2 is web.
  table->catch_up();
  select(*table, {2});
  open_menu(*table, row_point(*table, 2), QStringLiteral("Scale"), [&] {
    rows.handle(row_set::HandleEvent::Delete{deployment("web", uid(3))});
  });
  ASSERT_EQ(actions->calls.size(), 1U) << "scaled an object that is gone";
  // A gone object's call names it, with the chosen action as the detail.
  EXPECT_EQ(describe(actions->calls.front()), "gone web:scale");
}

// An entry chosen for an object deleted while the menu was open acts on nothing and says that the
// object is gone, under the name of what it would have done; a delete of several acts on the
// ones still there.
TEST_F(TableMenu, AnEntryForAnObjectDeletedMeanwhileSaysItIsGone) {
  using namespace table_test;
  struct Case {
    const char* name;
    std::vector<entity::Entity> objects;
    std::vector<int> selected;
    QString choose;
    std::vector<entity::Entity> deleted;
    Strings calls;
  };
  // When several are selected and one is deleted, that one is reported gone first, then the rest
  // are deleted in one call; deleting an unselected object changes nothing.
  const Case cases[] = {
      {"scale", {deployment("web", uid(1))}, {0}, "Scale", {deployment("web", uid(1))}, {"gone web:scale"}},
      {"restart", {daemon_set("agent", uid(1))}, {0}, "Restart", {daemon_set("agent", uid(1))},
       {"gone agent:rollout restart"}},
      {"resume", {cron_job("backup", uid(1), true)}, {0}, "Resume", {cron_job("backup", uid(1), true)},
       {"gone backup:resume"}},
      {"suspend", {cron_job("backup", uid(1), false)}, {0}, "Suspend", {cron_job("backup", uid(1), false)},
       {"gone backup:suspend"}},
      {"trigger", {cron_job("backup", uid(1), false)}, {0}, "Trigger", {cron_job("backup", uid(1), false)},
       {"gone backup:trigger CronJob"}},
      {"pod shell", {pod("api", uid(1))}, {0}, "Shell>app", {pod("api", uid(1))}, {"gone api:open terminal"}},
      {"node shell", {node("worker-1", uid(1))}, {0}, "Shell", {node("worker-1", uid(1))},
       {"gone worker-1:open terminal"}},
      {"delete one", {pod("a", uid(1))}, {0}, "Delete", {pod("a", uid(1))}, {"gone a:delete"}},
      {"delete several, one gone", {pod("a", uid(1)), pod("b", uid(2)), pod("c", uid(3))}, {0, 1, 2}, "Delete",
       {pod("b", uid(2))}, {"gone b:delete", "delete a,c"}},
      {"another object deleted", {pod("a", uid(1)), pod("b", uid(2))}, {0}, "Delete", {pod("b", uid(2))},
       {"delete a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto actions = std::make_shared<RecordingActions>();
    auto rows = listed(list_of(c.objects.front()), c.objects);
    auto table = make_table(rows, actions);
    // Dropped at the end of each case, so the rows stop feeding this table before it goes.
    const auto handler = controls::table::follow_rows(rows, *table);
    select(*table, c.selected);
    const auto menu = open_menu(*table, row_point(*table, c.selected.front()), c.choose, [&] {
      for (const auto& object : c.deleted) rows.handle(row_set::HandleEvent::Delete{object});
    });
    ASSERT_TRUE(menu.shown);
    Strings calls;
    for (const auto& call : actions->calls) calls.push_back(describe(call));
    EXPECT_EQ(calls, c.calls);
    rows.drop_handler(handler);
  }
}

TEST_F(TableMenu, ARowNumberMeansTheObjectDrawnThereWhileTheRowsMove) {
  using namespace table_test;
  const entity::EntityType kind = entity::EntityType::DeploymentList{};
  auto actions = std::make_shared<RecordingActions>();
  auto rows = listed(kind, {deployment("db", uid(2)), deployment("web", uid(3))});
  auto table = make_table(rows, actions);
  const auto handler = controls::table::follow_rows(rows, *table);
  // A re-list puts objects above the drawn ones before the table's next frame.
  rows.handle(row_set::HandleEvent::InitStart{kind});
  rows.handle(row_set::HandleEvent::InitApply{deployment("api", uid(1))});
  rows.handle(row_set::HandleEvent::InitApply{deployment("cache", uid(4))});

  // Row 1 means the row drawn there, not the row at index 1 of the re-listed rows.
  ui_test::click(table->viewport(), row_point(*table, 1));
  ASSERT_EQ(table->table_model().rowCount(), 2) << "the table caught up before the click";
  // Resolves through the drawn rows, so it yields web.
  const auto chosen = table->selected_entity();
  ASSERT_EQ(chosen.size(), 1U);
  EXPECT_EQ(row_set::RowTraits<entity::Entity>::key(chosen.front()).name, "web");

  open_menu(*table, row_point(*table, 1), QStringLiteral("Scale"));
  ASSERT_EQ(actions->calls.size(), 1U);
  EXPECT_EQ(describe(actions->calls.front()), "scale web");
  rows.drop_handler(handler);
}

// A pop-up menu is a window that Qt lists under no object: a screen reader heard its items
// focused and found them nowhere. While the menu is open it is the table's last child, the table
// its parent, its items named by their titles as shown (an "&" in a container's name is no
// mnemonic), each a menu item that presses, or opens its submenu.
TEST_F(TableMenu, AScreenReaderReadsTheOpenMenuUnderTheTable) {
  using namespace table_test;
  // The accessibility factories are installed before any interface is queried.
  controls::accessible::install();
  auto actions = std::make_shared<RecordingActions>();
  auto table = make_table(listed(entity::EntityType::PodListWithMetrics{}, {pod("api", uid(1), {{"a&b", true}})}), actions);
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table.get());
  ASSERT_NE(view, nullptr);
  // Counted before the menu opens; while open, the menu must be the next child at this index.
  const int cells = view->childCount();

  // Each item as "name: role, actions".
  Strings items;
  Strings submenu;
  // For each item, checks that its index and parent agree with the menu that lists it.
  const auto read = [](QAccessibleInterface& menu) {
    Strings read;
    for (int i = 0; i < menu.childCount(); ++i) {
      QAccessibleInterface* item = menu.child(i);
      EXPECT_EQ(menu.indexOfChild(item), i);
      EXPECT_EQ(item->parent(), &menu);
      const char* role = item->role() == QAccessible::MenuItem ? "menu item" : "other";
      // An item without an action interface lists no actions.
      const QStringList actions = item->actionInterface() != nullptr ? item->actionInterface()->actionNames() : QStringList();
      read.push_back(item->text(QAccessible::Name).toStdString() + ": " + role + ", " +
                     actions.join(QLatin1Char(' ')).toStdString());
    }
    return read;
  };
  open_menu(*table, row_point(*table, 0), {}, [&] {
    ASSERT_EQ(view->childCount(), cells + 1);
    QAccessibleInterface* menu = view->child(cells);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->object(), QApplication::activePopupWidget());
    EXPECT_EQ(menu->parent(), view);
    EXPECT_EQ(view->indexOfChild(menu), cells);
    items = read(*menu);
    // Four entries for the pod plus the four common ones.
    ASSERT_EQ(items.size(), 8U);
    // Item 1 is Shell, whose one child is the submenu listing the container "a&b". Item 2 is Logs;
    // pressing it must send exactly one event, with tab 1.
    QAccessibleInterface* shell = menu->child(1);
    ASSERT_EQ(shell->childCount(), 1);
    submenu = read(*shell->child(0));
    // Pressing "Logs" as a screen reader does.
    menu->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  EXPECT_EQ(items, (Strings{"Open: menu item, Press", "Shell: menu item, ShowMenu", "Logs: menu item, Press",
                             "Events: menu item, Press", "Open in new tab: menu item, Press",
                             "Open in new panel: menu item, Press", "Yaml: menu item, Press",
                             "Delete: menu item, Press"}));
  EXPECT_EQ(submenu, Strings{"a&b: menu item, Press"});
  ASSERT_EQ(receiver_.events.size(), 1U);
  EXPECT_EQ(receiver_.events.front().tab, 1);
  // Closed, the menu is no child any more.
  EXPECT_EQ(view->childCount(), cells);
  EXPECT_EQ(view->child(cells), nullptr);
}

TEST_F(TableMenu, TableWithoutActionsShowsNoMenu) {
  auto table = make_table(table_test::listed(entity::EntityType::PodListWithMetrics{}, {table_test::pod("a", table_test::uid(1))}),
                          nullptr);
  // Without actions no popup appears, so shown stays false.
  EXPECT_FALSE(open_menu(*table, row_point(*table, 0)).shown);
}

}  // namespace
