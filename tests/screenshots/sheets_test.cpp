// Pictures of the confirmation sheets on a work window of the sample cluster: the window behind
// blurred, the sheet over it where it opens.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"
#include "background/entity/entity.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "application/running_application.h"
#include "app/shell/actions/actions.h"
#include "app/shell/actions/modal_window_delete.h"
#include "app/shell/actions/modal_window_scale.h"
#include "app/controls/checkbox.h"
#include "kube/object.h"
#include "ui/pictures.h"

namespace {

using app_test::RunningApplication;
using entity::EntityType;

// The window as it paints with the sheet drawn over it at the sheet's place.
QImage window_with_sheet(QWidget& window, QWidget& sheet) {
  ui_test::wait(50);  // let queued layouts and paints settle
  QImage picture = ui_test::render(window);
  QPainter painter(&picture);
  // The offset is the difference of the two top-left corners in global coordinates, so it holds
  // whether the sheet is a child of the window or a window of its own: a sheet at (300, 150) over
  // a window at (100, 50) is drawn at (200, 100).
  const QPoint at = sheet.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
  painter.drawImage(at, ui_test::render(sheet));
  return picture;
}

TEST(ScreenshotTest, DeleteAndScaleSheets) {
  auto application = RunningApplication::with_sample_cluster();
  auto* home = application->window(0);
  auto* work = application->open_context(home, "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  QWidget& window = *home->window();
  // The actions run against the work window's background and send their notifications to that
  // window. Each sheet opens over the Home window's top-level widget in the dark style.
  const auto style = controls::style::Style::dark();
  const actions::Actions actions(work->background(), actions::notify_to(work));

  // The first three pods of the shop namespace on the test server. The size check keeps the loop
  // below inside the list.
  const auto pods = application->server().list("/api/v1/namespaces/shop/pods");
  ASSERT_GE(pods.size(), 3u);
  std::vector<EntityType> chosen;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto pod = kube::Object::parse(pods[i]);
    // The uid and name come from the server's object, so the sheet names pods that exist. The
    // namespace is fixed, as in the listing path.
    chosen.push_back(EntityType::Pod{std::string(pod->uid()), std::string(pod->name()), "shop"});
  }
  // One pod gives the sheet for a single entity. The call with all three below gives the sheet for
  // several.
  actions.delete_entity({chosen.front()}, &window, style);
  auto* one = window.findChild<elements::modal_window::ModalWindowDelete*>();
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(ui_test::save_picture(window_with_sheet(window, *one), ui_test::PictureFolder::Screenshots,
                                    "sheet-delete.png"));
  // The next lookup must find a new sheet, so the test waits until no modal window is left.
  // Otherwise findChild could return the one still closing.
  one->reject();
  ASSERT_TRUE(ui_test::wait_until([&] { return !window.findChild<elements::modal_window::ModalWindow*>(); }));

  actions.delete_entity(chosen, &window, style);
  auto* several = window.findChild<elements::modal_window::ModalWindowDelete*>();
  ASSERT_NE(several, nullptr);
  // The force checkbox is clicked before the picture, so the picture shows the sheet after that
  // change.
  ui_test::click(several->force_checkbox());
  EXPECT_TRUE(ui_test::save_picture(window_with_sheet(window, *several), ui_test::PictureFolder::Screenshots,
                                    "sheet-delete-several.png"));
  several->reject();
  ASSERT_TRUE(ui_test::wait_until([&] { return !window.findChild<elements::modal_window::ModalWindow*>(); }));

  const auto frontend = application->server().get(
      test_api::ApiServer::object_path("apps/v1", "deployments", "shop", "frontend"));
  ASSERT_TRUE(frontend);
  // The deployment becomes the row that a deployment list would hold, which is what scale_entity
  // takes.
  const auto row = EntityType(EntityType::DeploymentList{}).convert(kube::Object::parse(*frontend)->value());
  ASSERT_TRUE(row);
  actions.scale_entity(*row, &window, style);
  auto* scale = window.findChild<elements::modal_window::ModalWindowScale*>();
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(ui_test::save_picture(window_with_sheet(window, *scale), ui_test::PictureFolder::Screenshots,
                                    "sheet-scale.png"));
  // The test ends here, so nothing waits for this sheet to close.
  scale->reject();
}

}  // namespace
