// Pictures of every window the application reaches as a user drives it, against the test
// API server with the sample cluster: <build>/screenshots/*.png. Each step also checks that
// it reached the window it pictures.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"
#include "background/watcher/task_action.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QDialog>
#include <QTemporaryDir>

#include "application/running_application.h"
#include "app/shell/about_dialog.h"
#include "app/shell/notifications.h"
#include "app/shell/search_field.h"
#include "ui/pictures.h"

namespace {

using app_test::RunningApplication;

void save(QWidget& window, const char* name) {
  ui_test::wait(50);  // let queued layouts and paints settle
  EXPECT_TRUE(ui_test::save_picture(window, ui_test::PictureFolder::Screenshots, name)) << name;
}

TEST(ScreenshotTest, HomeWindowSearchAndWorkWindow) {
  auto application = RunningApplication::with_sample_cluster();
  auto* home = application->window(0);
  ASSERT_NE(app_test::home_view(home), nullptr);
  save(*home->window(), "home.png");

  auto* field = home->toolbar()->find_field();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  ui_test::type(field, "token");
  ASSERT_EQ(app_test::home_view(home)->collection()->cards().size(), 1u);
  ui_test::click(app_test::card(home, "tirzo-test-token"));
  save(*home->window(), "home-search.png");
  field->clear();

  auto* work = application->open_context(home, "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  save(*home->window(), "work.png");

  // A failed delete opens the inspector with its error and puts the badge on the bell.
  work->background().lock()->send_action(watcher::TaskAction::DeleteEntity{
      {entity::EntityType::Pod{"00000000-0000-0000-0000-000000000000", "no-such-pod", "default"}}, false});
  ASSERT_TRUE(ui_test::wait_until([&] { return work->notifications()->items().rowCount() == 1; }));
  save(*home->window(), "work-notification.png");

  shell::AboutDialog about(home->window());
  about.show();
  save(about, "about.png");
}

TEST(ScreenshotTest, HomeWindowWithAnUnreadableKubeconfig) {
  QTemporaryDir folder;
  const std::string broken = folder.filePath("broken-config.yaml").toStdString();
  std::ofstream(broken) << "contexts: [ unclosed\n";
  RunningApplication application(app_test::start_sample_cluster(), {broken});
  auto* home = application.window(0);
  ASSERT_EQ(app_test::home_view(home)->failures().size(), 1u);
  save(*home->window(), "home-unreadable-kubeconfig.png");
}

}  // namespace
