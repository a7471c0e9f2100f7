// Pictures of a pod's detail tab in the running application against the sample cluster: its
// detail page, its logs page while lines stream in, and its YAML page with an edit.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QTextCursor>

#include "application/running_application.h"
#include "app/panels/entity/entity_view.h"
#include "app/panels/entity/entity_view_path.h"
#include "app/panels/entity/logs_view.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "ui/pictures.h"

namespace {

using panels::entity::EntityView;
using panels::entity::EntityViewState;

// A pod of the shop namespace of the sample cluster; the test reads its uid and appends to its
// nginx log.
constexpr const char* POD = "frontend-7d9f8c6b5-2wvxn";

void save(QWidget& window, const char* name) {
  ui_test::wait(80);  // let queued layouts and paints settle
  EXPECT_TRUE(ui_test::save_picture(window, ui_test::PictureFolder::Screenshots, name)) << name;
}

TEST(DetailTabScreenshot, PodDetailLogsAndYaml) {
  auto application = app_test::RunningApplication::with_sample_cluster();
  // A null result means the context did not open, and nothing after it can run.
  auto* work = application->open_context(application->window(0), "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  const auto stored = boost::json::parse(*application->server().get(
      test_api::ApiServer::object_path("v1", "pods", "shop", POD)));
  // The tab's type needs the pod's uid, so it is read from the object the server stores.
  const std::string uid(stored.at("metadata").at("uid").as_string());

  // A tab opening directly on the Detail page in the dark style; task results are ignored.
  EntityView::Setup setup{entity::EntityType::PodWithMetric{uid, POD, "shop"},
                          work->background(),
                          [](const watcher::TaskResult&) {},
                          nullptr,
                          EntityViewState::Detail,
                          controls::style::Style::dark()};
  EntityView tab(std::move(setup));
  tab.resize(1100, 720);
  tab.show();
  // The state turns to Detail only once the tab has its object; the wait allows up to 10000.
  ASSERT_TRUE(ui_test::wait_until([&] { return tab.state() == EntityViewState::Detail; }, 10000));
  save(tab, "detail-tab-pod.png");

  tab.show_page(EntityViewState::Logs);
  ASSERT_NE(tab.logs_view(), nullptr);
  auto& text = tab.logs_view()->text_view();
  // Appending only after 50 blocks are shown makes the new lines arrive while the page streams,
  // after the existing log.
  ASSERT_TRUE(ui_test::wait_until([&] { return text.document()->blockCount() >= 50; }, 10000));
  // The five lines end in 900 through 904, so waiting for "200 904" waits for the last of them.
  for (int i = 0; i < 5; ++i) {
    application->server().append_log("shop", POD, "nginx",
                                     "10.244.1.9 - - \"GET /cart HTTP/1.1\" 200 " + std::to_string(900 + i));
  }
  ASSERT_TRUE(ui_test::wait_until([&] { return text.toPlainText().contains(QStringLiteral("200 904")); }, 10000));
  save(tab, "detail-tab-pod-logs.png");

  tab.show_page(EntityViewState::Source);
  ASSERT_NE(tab.source_view(), nullptr);
  auto& editor = tab.source_view()->editor();
  const int at = editor.text().indexOf(QStringLiteral("labels:"));
  ASSERT_GE(at, 0);
  QTextCursor cursor(editor.document());
  // The insert goes just after the "labels:" line, which assumes that line ends right there; the
  // new label is indented by four spaces.
  cursor.setPosition(at + static_cast<int>(QStringLiteral("labels:\n").size()));
  cursor.insertText(QStringLiteral("    team: \"storefront\"\n"));
  // The cursor is set on the editor so the picture shows the caret at the edit, which is never
  // applied to the cluster.
  editor.setTextCursor(cursor);
  save(tab, "detail-tab-pod-yaml.png");
}

}  // namespace
