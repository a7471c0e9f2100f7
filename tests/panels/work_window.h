#pragma once

// A work window open on the sample cluster of the test API server, and the steps the panel
// tests take in it.

#include <memory>

#include <gtest/gtest.h>

#include "app/controls/outline/outline.h"
#include "app/controls/table/table.h"
#include "app/controls/tabs/tab_collection.h"
#include "app/panels/entities.h"
#include "app/panels/entities_controller.h"
#include "app/panels/entity_list_view.h"
#include "app/panels/path_utilities.h"
#include "application/running_application.h"

namespace entity {
// Kinds read by name in the failures of the panel tests.
inline void PrintTo(const EntityType& value, std::ostream* out) { *out << value.to_string(); }
}  // namespace entity

namespace panels_test {

class WorkWindow {
 public:
  WorkWindow() : application_(app_test::RunningApplication::with_sample_cluster()) {
    auto* controller = application_->window(0);
    controller->window()->resize(1400, 800);
    controller->window()->show();
    work_ = application_->open_context(controller, "tirzo-test-cert");
  }

  app_test::RunningApplication& application() { return *application_; }
  test_api::ApiServer& server() { return application_->server(); }
  shell::WorkViewController* work() const { return work_; }
  panels::EntitiesController& entities() const { return *work_->entities(); }
  panels::Entities& panel(std::size_t index) const { return *entities().panels().at(index); }

  // Clicks the kind's row in the sidebar.
  void click_sidebar(const ::entity::EntityType& kind) const {
    auto* outline = work_->outline();
    const QModelIndex index = outline->index_of(kind);
    ASSERT_TRUE(index.isValid()) << kind.name();
    outline->scrollTo(index);
    ui_test::click(outline->viewport(), outline->visualRect(index).center());
  }

  // The list view of the panel's shown tab; null when a detail tab or nothing is shown.
  static panels::EntityListView* shown_list(const panels::Entities& panel) {
    const auto shown = panel.shown_entity();
    return shown == nullptr ? nullptr : dynamic_cast<panels::EntityListView*>(shown->view.data());
  }

  // Waits until the shown list's spinner stopped; the list view.
  static panels::EntityListView* listed(const panels::Entities& panel) {
    panels::EntityListView* view = nullptr;
    ui_test::wait_until([&] {
      view = shown_list(panel);
      return view != nullptr && view->load_spinner()->isHidden();
    });
    return view;
  }

 private:
  std::unique_ptr<app_test::RunningApplication> application_;
  shell::WorkViewController* work_ = nullptr;
};

inline const ::entity::EntityType PODS = ::entity::EntityType::PodListWithMetrics{};
inline const ::entity::EntityType DEPLOYMENTS = ::entity::EntityType::DeploymentList{};

}  // namespace panels_test
