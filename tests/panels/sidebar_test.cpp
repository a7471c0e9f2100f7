// Clicks in the sidebar of a work window: kinds open in the current panel, group rows open
// nothing, and the custom resources of a definition open as their list.

#include <gtest/gtest.h>

#include "app/controls/outline/outline_model.h"
#include "work_window.h"

namespace {

using ::entity::EntityType;
using panels_test::PODS;
using panels_test::WorkWindow;

// The first custom resource entry the sidebar shows, with its group.
std::optional<std::pair<EntityType, EntityType>> custom_resource_entry(const controls::outline::Outline& outline) {
  for (const auto& group : outline.outline_model().items()) {
    if (!group.entity_type.is<EntityType::CustomResourceDefinitionGroup>() || group.children.empty()) continue;
    return std::pair{group.entity_type, group.children.front().entity_type};
  }
  return std::nullopt;
}

TEST(SidebarTest, KindsOpenInTheCurrentPanelAndGroupsOpenNothing) {
  WorkWindow window;
  std::optional<std::pair<EntityType, EntityType>> custom;
  ASSERT_TRUE(ui_test::wait_until([&] { return (custom = custom_resource_entry(*window.work()->outline())).has_value(); }));

  for (const auto& group : {EntityType(EntityType::Workload{}), custom->first}) {
    SCOPED_TRACE(group.name());
    window.click_sidebar(group);
    EXPECT_TRUE(window.panel(0).entities().empty());
  }

  window.click_sidebar(PODS);
  EXPECT_EQ(window.panel(0).shown_entity()->entity_type, PODS);
  window.panel(0).split();
  window.click_sidebar(custom->second);
  ASSERT_TRUE(custom->second.is<EntityType::CustomResourceDefinitionEntityList>());
  EXPECT_EQ(window.panel(1).shown_entity()->entity_type, custom->second);
  EXPECT_TRUE(window.panel(1).shown_entity()->is_list);

  // After the user picks the first panel (a click in its table), the sidebar opens there.
  auto* table = WorkWindow::shown_list(window.panel(0))->table();
  ui_test::click(table->viewport(), {table->viewport()->width() / 2, table->viewport()->height() - 5});
  window.click_sidebar(EntityType::ServiceList{});
  EXPECT_EQ(window.panel(0).shown_entity()->entity_type, EntityType(EntityType::ServiceList{}));
  EXPECT_EQ(window.panel(1).entities().size(), 2u);
}

}  // namespace
