// The resource table's context menu acting through the entity actions: its entries open the
// window's sheets, whose buttons change the objects on the server.

#include "actions_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/shell/actions/modal_window_delete.h"
#include "app/shell/actions/modal_window_scale.h"

namespace actions_test {
namespace {

using entity::EntityType;

// Right-clicks the table's first row and chooses the entry titled `choose`; `while_open` runs
// before it is chosen.
void choose_on_first_row(controls::table::Table& table, const QString& choose,
                         const std::function<void()>& while_open = {}) {
  const QPoint pos = table.visualRect(table.model()->index(0, 0)).center();
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    if (while_open) while_open();
    for (QAction* action : menu->actions()) {
      if (action->data().toString() == choose) action->trigger();
    }
    menu->close();
  });
  ui_test::right_click(table.viewport(), pos);
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(table.viewport(), &event);
  ui_test::wait(0);
}

TEST_F(ActionsTest, TheTablesMenuScalesAndDeletesThroughTheSheets) {
  server_->create(deployment_json("web", 2));
  auto rows = background_->take_row_set(EntityType::DeploymentList{});
  // The rows of an initial listing reach a table that exists when it is done (as a list tab does).
  ASSERT_TRUE(ui_test::wait_until([&] { return rows.lock_rows()->size() == 1; }));
  auto* table = new controls::table::Table(controls::style::Style::dark(), rows, actions::table_actions(actions()),
                                           window_.get());
  const auto handler = controls::table::follow_rows(rows, *table);
  table->resize(window_->size());
  table->show();
  ASSERT_TRUE(ui_test::wait_until([&] { return table->model()->rowCount() == 1; }));

  choose_on_first_row(*table, "Scale");
  auto* scale = sheet<elements::modal_window::ModalWindowScale>();
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->replicas(), 2);
  ui_test::click(scale->add_button());
  ui_test::click(scale->action_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return spec_int(deployment_path("web"), "replicas") == 3; }));
  ASSERT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));

  choose_on_first_row(*table, "Delete");
  auto* remove = sheet<elements::modal_window::ModalWindowDelete>();
  ASSERT_NE(remove, nullptr);
  ui_test::click(remove->action_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return !server_->get(deployment_path("web")); }));
  EXPECT_TRUE(ui_test::wait_until([&] { return table->model()->rowCount() == 0; }));
  rows.drop_handler(handler);
  EXPECT_TRUE(notes_.empty());
}

// A CronJob deleted with kubectl while its row's menu is open: the entry chosen then sends nothing
// and the window is told, in plain words, that the object no longer exists.
TEST_F(ActionsTest, AMenuEntryForACronJobDeletedMeanwhileSaysItIsGone) {
  struct Case {
    const char* entry;
    bool suspended;
    const char* title;
  };
  const Case cases[] = {
      {"Trigger", false, "error trigger CronJob"},
      {"Resume", true, "error resume"},
      {"Suspend", false, "error suspend"},
  };
  int fence_count = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    server_->create(cronjob_json("nightly", c.suspended));
    std::vector<watcher::TaskResult::Error> told;
    const actions::Actions window_actions(background_, [&](const watcher::TaskResult& result) {
      if (const auto* error = result.get_if<watcher::TaskResult::Error>()) told.push_back(*error);
    });
    auto rows = background_->take_row_set(EntityType::CronJobList{});
    ASSERT_TRUE(ui_test::wait_until([&] { return rows.lock_rows()->size() == 1; }));
    auto* table = new controls::table::Table(controls::style::Style::dark(), rows,
                                             actions::table_actions(window_actions), window_.get());
    const auto handler = controls::table::follow_rows(rows, *table);
    table->resize(window_->size());
    table->show();
    ASSERT_TRUE(ui_test::wait_until([&] { return table->model()->rowCount() == 1; }));
    server_->clear_requests();

    choose_on_first_row(*table, QString::fromLatin1(c.entry), [&] {
      ASSERT_TRUE(server_->remove(cronjob_path("nightly")));
      ASSERT_TRUE(ui_test::wait_until([&] { return rows.lock_rows()->size() == 0; }));
    });
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told.front().title, c.title);
    EXPECT_EQ(told.front().message, R"(CronJob "nightly" in namespace "default" no longer exists)");
    fence(++fence_count);  // a new count each time: the wait ends only once it is served
    EXPECT_EQ(requests_of("POST"), 0U);
    EXPECT_EQ(requests_of("PATCH"), 1U);  // the fence's scale
    rows.drop_handler(handler);
    delete table;
  }
  EXPECT_TRUE(notes_.empty());
}

}  // namespace
}  // namespace actions_test
