// Unsaved YAML edits in a work window: closing the window and quitting ask about them first,
// show the tab that holds them, and keep the window when the user keeps the edits; a save that
// lost the cluster is told in the window's notifications.

#include <algorithm>

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QPointer>
#include <QTextCursor>

#include "app/panels/entity/entity_view.h"
#include "app/panels/entity/entity_view_path.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "app/shell/notifications.h"
#include "app/shell/window.h"
#include "app/shell/work_view_controller.h"
#include "work_window.h"

namespace {

using controls::hyper_link::COMMAND_FLAG;
using controls::hyper_link::HyperLinkEvent;
using controls::hyper_link::PAGE_YAML;
using panels::entity::EntityView;
using panels::entity::EntityViewState;
using panels_test::PODS;
using panels_test::WorkWindow;

// The deployments of the sample cluster, as link targets.
std::vector<::entity::EntityType> deployments(WorkWindow& window) {
  std::vector<::entity::EntityType> found;
  for (const auto& item : window.server().list("/apis/apps/v1/deployments")) {
    const auto metadata = boost::json::parse(item).at("metadata").as_object();
    found.push_back(::entity::EntityType::Deployment{std::string(metadata.at("uid").as_string()),
                                                     std::string(metadata.at("name").as_string()),
                                                     std::string(metadata.at("namespace").as_string()),
                                                     {}});
  }
  return found;
}

// The first deployment of the sample cluster, as a link target.
::entity::EntityType first_deployment(WorkWindow& window) {
  const auto found = deployments(window);
  return found.empty() ? ::entity::EntityType::DeploymentList{} : found.front();
}

// The YAML page of the panel's shown tab once it has its text, with an unsaved line added.
EntityView* edited_yaml_page(panels::Entities& panel) {
  auto* view = dynamic_cast<EntityView*>(panel.shown_entity()->view.data());
  if (view == nullptr) return nullptr;
  if (!ui_test::wait_until([&] { return view->state() == EntityViewState::Source; })) return nullptr;
  QTextCursor(view->source_view()->editor().document()).insertText(QStringLiteral("# kept\n"));
  return view;
}

TEST(UnsavedEditsTest, ClosingTheWindowAndQuittingAskFirst) {
  WorkWindow window;
  auto& panel = window.panel(0);
  const auto deployment = first_deployment(window);
  ASSERT_TRUE(deployment.is<::entity::EntityType::Deployment>());

  panel.show_entity(HyperLinkEvent{deployment, COMMAND_FLAG, PAGE_YAML});
  auto* view = dynamic_cast<EntityView*>(panel.shown_entity()->view.data());
  ASSERT_NE(view, nullptr);
  int questions = 0;
  bool discard = false;
  view->set_discard_question([&](QWidget*) {
    ++questions;
    return discard;
  });
  ASSERT_TRUE(ui_test::wait_until([&] { return view->state() == EntityViewState::Source; }, 10000));
  QTextCursor cursor(view->source_view()->editor().document());
  cursor.insertText(QStringLiteral("# kept\n"));
  ASSERT_TRUE(view->has_unsaved_edits());
  // Another tab in front: the question brings the edited one back.
  panel.show_entity(HyperLinkEvent{PODS, COMMAND_FLAG});
  ASSERT_EQ(panel.shown_entity()->entity_type, PODS);

  QPointer<shell::Window> frame = window.application().window(0)->window();
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(panel.shown_entity()->entity_type, deployment);
  // A close or release the refused close posted has come by then.
  ASSERT_TRUE(ui_test::wait_for_posted());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());

  EXPECT_FALSE(window.application().app_delegate().may_quit());
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("# kept")));

  discard = true;
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(questions, 3);
  EXPECT_TRUE(ui_test::wait_until([&] { return frame == nullptr; }));
}

// Close all asks about the tabs in order; Cancel on one keeps it and every tab after it.
TEST(UnsavedEditsTest, CloseAllStopsAtCancel) {
  WorkWindow window;
  auto& panel = window.panel(0);
  const auto kinds = deployments(window);
  ASSERT_GE(kinds.size(), 5u);
  std::vector<EntityView*> asked;
  for (std::size_t i = 0; i < 5; ++i) {
    panel.show_entity(HyperLinkEvent{kinds[i], COMMAND_FLAG, PAGE_YAML});
    auto* view = edited_yaml_page(panel);
    ASSERT_NE(view, nullptr);
    // Discard on the first question, Cancel on the second.
    view->set_discard_question([&asked, view](QWidget*) {
      asked.push_back(view);
      return asked.size() == 1;
    });
  }
  const auto before = panel.entities();
  const auto first_asked = std::find_if(before.begin(), before.end(), [](const auto& record) { return !record->is_list; });
  ASSERT_GE(before.end() - first_asked, 5);

  panel.close_all_tabs();
  ASSERT_EQ(asked.size(), 2u);
  const std::vector<std::shared_ptr<panels::TabRecord>> kept(first_asked + 1, before.end());
  EXPECT_EQ(panel.entities(), kept);
  EXPECT_EQ(panel.tabs()->count(), kept.size());
  EXPECT_EQ(panel.shown_entity()->view.data(), asked.back());
  for (const auto& record : kept) {
    auto* view = dynamic_cast<EntityView*>(record->view.data());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("# kept")));
  }
}

// A save whose connection to the cluster went away marks the page Error and reaches the window's
// notification inspector: the page hands its failure to the window, not to its backend.
TEST(UnsavedEditsTest, ASaveThatLostTheClusterReachesTheWindowsNotifications) {
  WorkWindow window;
  auto& panel = window.panel(0);
  panel.show_entity(HyperLinkEvent{first_deployment(window), COMMAND_FLAG, PAGE_YAML});
  auto* view = dynamic_cast<EntityView*>(panel.shown_entity()->view.data());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return view->state() == EntityViewState::Source; }, 10000));
  QTextCursor(view->source_view()->editor().document()).insertText(QStringLiteral("# kept\n"));
  window.server().stop();
  view->save();
  const auto& items = window.work()->notifications()->items();
  const auto save_error = [&] {
    for (int row = 0; row < items.rowCount(); ++row) {
      if (items.at(row).is_error() && items.at(row).title() == "error update yaml") return true;
    }
    return false;
  };
  ASSERT_TRUE(ui_test::wait_until(save_error, 20000));
  EXPECT_FALSE(window.work()->inspector_collapsed());
  ASSERT_NE(view->path().result_mark(), nullptr);
  EXPECT_EQ(view->path().result_mark()->objectName(), QStringLiteral("Error"));
}

}  // namespace
