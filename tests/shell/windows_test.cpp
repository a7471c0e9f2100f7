// Windows on the test API server: two work windows on two contexts with their own backends
// and notifications, the current window, closing one, and quitting: every backend is
// released before the farewell, which is printed once.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"
#include "background/watcher/task_action.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>

#include <functional>
#include <string>
#include <vector>

#include "application/running_application.h"
#include "app/controls/accessible/install.h"
#include "app/shell/notifications.h"
#include "ui/told_changes.h"

namespace {

using app_test::RunningApplication;
using app_test::work_view;

// A delete of a pod that does not exist: the backend answers with an error notification.
void delete_missing_pod(watcher::Background& background) {
  background.send_action(watcher::TaskAction::DeleteEntity{
      {entity::EntityType::Pod{"00000000-0000-0000-0000-000000000000", "no-such-pod", "default"}}, false});
}

TEST(WindowsTest, TwoWorkWindowsOnTwoContextsKeepTheirOwnBackendsAndResults) {
  auto application = RunningApplication::with_sample_cluster();
  auto* first = application->window(0);
  auto* first_work = application->open_context(first, "tirzo-test-cert");
  ASSERT_NE(first_work, nullptr);
  EXPECT_EQ(first->window()->windowTitle(), "tirzo-test");  // the cluster, not the context
  EXPECT_FALSE(first->toolbar()->type().is_home());
  EXPECT_EQ(application->app_delegate().current_window(), first->window());

  // The work toolbar's Home button opens a new Home window, which becomes current.
  ui_test::click(first->toolbar()->item(shell::HOME_SCREEN));
  ASSERT_EQ(application->windows().size(), 2u);
  auto* second = application->window(1);
  ASSERT_NE(app_test::home_view(second), nullptr);
  EXPECT_EQ(application->app_delegate().current_window(), second->window());
  EXPECT_NE(second->window(), first->window());
  EXPECT_EQ(second->window()->size(), first->window()->size());

  auto* second_work = application->open_context(second, "tirzo-test-token");
  ASSERT_NE(second_work, nullptr);
  EXPECT_EQ(second_work->context().name, "tirzo-test-token");
  EXPECT_EQ(first_work->context().name, "tirzo-test-cert");
  auto first_backend = first_work->background().lock();
  auto second_backend = second_work->background().lock();
  ASSERT_TRUE(first_backend && second_backend);
  EXPECT_NE(first_backend->id, second_backend->id);

  // Going back to the first window makes it current again.
  first->window()->activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return application->app_delegate().current_window() == first->window(); }));

  // A failure of the first backend is a notification of the first window only.
  delete_missing_pod(*first_backend);
  ASSERT_TRUE(ui_test::wait_until([&] { return first_work->notifications()->items().rowCount() == 1; }));
  EXPECT_TRUE(first_work->notifications()->items().at(0).is_error());
  EXPECT_FALSE(first_work->inspector_collapsed());
  EXPECT_TRUE(first->toolbar()->badge_shown());
  // A note sent to the wrong window would have been posted with the first one's.
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(second_work->notifications()->items().rowCount(), 0);
  EXPECT_TRUE(second_work->inspector_collapsed());
  EXPECT_FALSE(second->toolbar()->badge_shown());

  // Closing the first window releases its backend and leaves the list; the second goes on.
  std::weak_ptr<watcher::Background> first_weak = first_backend;
  first_backend.reset();
  first->window()->close();
  EXPECT_EQ(application->windows().size(), 1u);
  EXPECT_TRUE(ui_test::wait_until([&] { return first_weak.expired(); }));
  EXPECT_EQ(application->window(0), second);
  EXPECT_TRUE(application->farewells().empty());
}

// The toolbar's sidebar and bell buttons are checkable and checked exactly while what they toggle
// shows, whether a click or an error opened it; assistive tools are told each change.
TEST(WindowsTest, TheToolbarTogglesSayWhatShows) {
  controls::accessible::install();
  auto application = RunningApplication::with_sample_cluster();
  auto* window = application->window(0);
  auto* work = application->open_context(window, "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  QWidget* sidebar = window->toolbar()->item(shell::TOGGLE_SIDEBAR);
  QWidget* bell = window->toolbar()->item(shell::TOGGLE_INSPECTOR);
  ASSERT_TRUE(sidebar != nullptr && bell != nullptr);
  const auto checked = [](QWidget* button) -> std::string {
    const QAccessible::State state = QAccessible::queryAccessibleInterface(button)->state();
    if (!state.checkable) return "(not checkable)";
    return state.checked ? "[x]" : "[ ]";
  };
  const auto read = [&] {
    return std::string("sidebar ") + (work->sidebar()->isVisible() ? "shows " : "hidden ") + checked(sidebar) +
           ", inspector " + (work->inspector_collapsed() ? "hidden " : "shows ") + checked(bell);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* shown;
    std::vector<std::string> told;
  };
  const Step steps[] = {
      {"opened", [] {}, "sidebar shows [x], inspector hidden [ ]", {}},
      {"the sidebar button clicked", [&] { ui_test::click(sidebar); }, "sidebar hidden [ ], inspector hidden [ ]",
       {"Show or hide the sidebar unchecked"}},
      {"the bell clicked", [&] { ui_test::click(bell); }, "sidebar hidden [ ], inspector shows [x]",
       {"Notifications checked"}},
      {"the bell clicked again", [&] { ui_test::click(bell); }, "sidebar hidden [ ], inspector hidden [ ]",
       {"Notifications unchecked"}},
      {"an error arrived", [&] { delete_missing_pod(*work->background().lock()); },
       "sidebar hidden [ ], inspector shows [x]", {"Notifications checked"}},
      {"the sidebar button clicked again", [&] { ui_test::click(sidebar); },
       "sidebar shows [x], inspector shows [x]", {"Show or hide the sidebar checked"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ui_test::ToldChanges told;
    step.act();
    EXPECT_TRUE(ui_test::wait_until([&] { return read() == step.shown; })) << read();
    std::erase_if(told.changes, [](const std::string& change) {
      return !change.ends_with(" checked") && !change.ends_with(" unchecked");
    });
    EXPECT_EQ(told.changes, step.told);
  }
}

TEST(WindowsTest, QuitReleasesEveryBackendBeforeTheFarewell) {
  auto server = app_test::start_sample_cluster();
  std::vector<std::weak_ptr<watcher::Background>> backends;
  std::vector<bool> released_at_farewell;
  {
    app_test::prepare_process();
    shell::AppDelegate app_delegate(
        controls::style::Style::dark(), app::Config{"ERROR", {server->kubeconfig_path().string()}},
        [&](std::string_view) {
          for (const auto& backend : backends) released_at_farewell.push_back(backend.expired());
        });
    app_delegate.application_did_finish_launching();
    auto* first = app_delegate.windows().controllers().at(0);
    ui_test::double_click(app_test::card(first, "tirzo-test-cert"));
    ASSERT_TRUE(ui_test::wait_until([&] { return work_view(first) != nullptr; }));
    auto* second = app_delegate.home_screen();
    ui_test::double_click(app_test::card(second, "tirzo-test-token"));
    ASSERT_TRUE(ui_test::wait_until([&] { return work_view(second) != nullptr; }));
    backends = {work_view(first)->background(), work_view(second)->background()};
    ASSERT_FALSE(backends[0].expired() || backends[1].expired());

    app_delegate.will_terminate();
    app_delegate.will_terminate();
    EXPECT_EQ(app_delegate.windows().size(), 0u);
  }
  EXPECT_EQ(released_at_farewell, (std::vector<bool>{true, true}));  // once, after both went
}

}  // namespace
