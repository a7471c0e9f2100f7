// The sidebar of a work window while the cluster's custom resource definitions come and go: a
// group the user closed stays closed and the selected kind stays selected, even when the
// selected kind is in the closed group.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "app/controls/outline/outline_model.h"
#include "application/running_application.h"

namespace {

using app_test::RunningApplication;
using controls::outline::Outline;
using entity::EntityType;

// "+" and the title of an expanded group, "-" of a closed one, in row order.
std::vector<std::string> groups(const Outline& outline) {
  // Only top-level rows are read, since index(row, 0) is taken without a parent. Each group gives
  // an entry such as "+Workload" or "-cert-manager.io".
  const auto& model = outline.outline_model();
  std::vector<std::string> states;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex group = model.index(row, 0);
    states.push_back((outline.isExpanded(group) ? "+" : "-") + model.item(group)->entity_type.name());
  }
  return states;
}

// The kind of the current row while it is selected.
std::optional<EntityType> selected(const Outline& outline) {
  // A current row that is not selected counts as no selection, and so does a current index with no
  // item.
  const QModelIndex current = outline.currentIndex();
  const auto* item = outline.outline_model().item(current);
  if (item == nullptr || !outline.selectionModel()->isSelected(current)) return std::nullopt;
  return item->entity_type;
}

// A custom resource definition for the test server. The plural is the singular plus "s", and the
// object's name is plural.group: {"acme.io", "Anvil", "anvil"} is named "anvils.acme.io". path()
// builds the same name, so remove() deletes the object that create() made.
struct Definition {
  const char* group;
  const char* kind;
  const char* singular;

  std::string json() const {
    // In the format string, {0} is the group, {1} the singular and {2} the kind. Doubled braces
    // are literal JSON braces.
    return fmt::format(
        R"({{"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{{"name":"{1}s.{0}"}},)"
        R"("spec":{{"group":"{0}","scope":"Namespaced","names":{{"plural":"{1}s","singular":"{1}","kind":"{2}"}},)"
        R"("versions":[{{"name":"v1","served":true,"storage":true,)"
        R"("schema":{{"openAPIV3Schema":{{"type":"object","x-kubernetes-preserve-unknown-fields":true}}}}}}]}}}})",
        group, singular, kind);
  }
  std::string path() const {
    return fmt::format("/apis/apiextensions.k8s.io/v1/customresourcedefinitions/{}s.{}", singular, group);
  }
};

TEST(SidebarTest, AClosedGroupStaysClosedWithItsSelectedKindWhileDefinitionsComeAndGo) {
  auto application = RunningApplication::with_sample_cluster();
  auto* work = application->open_context(application->window(0), "tirzo-test-cert");
  ASSERT_NE(work, nullptr);
  Outline& outline = *work->outline();
  ASSERT_TRUE(ui_test::wait_until([&] { return outline.isVisible(); }));
  const EntityType cert_manager = EntityType::CustomResourceDefinitionGroup{"cert-manager.io"};
  ASSERT_TRUE(ui_test::wait_until([&] { return outline.index_of(cert_manager).isValid(); }));
  // The first kind under the cert-manager.io group, whatever its name, stands for a selectable
  // custom resource kind.
  const EntityType certificates = outline.outline_model().item(outline.index_of(cert_manager))->children.at(0).entity_type;

  const auto click = [&](const EntityType& kind) {
    const QModelIndex index = outline.index_of(kind);
    ASSERT_TRUE(index.isValid()) << kind.name();
    // Scrolling first puts the row inside the viewport, so its rectangle is a point that can be
    // clicked.
    outline.scrollTo(index);
    ui_test::click(outline.viewport(), outline.visualRect(index).center());
  };
  const auto close_group = [&](const EntityType& group) {
    const QModelIndex index = outline.index_of(group);
    outline.scrollTo(index);
    const QRect row = outline.visualRect(index);
    // The click lands half an indentation left of the row, where its expand marker is drawn: with
    // an indentation of 20 it is 10 pixels left of the row's left edge. The ASSERT checks that the
    // group really closed.
    ui_test::click(outline.viewport(), QPoint(row.left() - outline.indentation() / 2, row.center().y()));
    ASSERT_FALSE(outline.isExpanded(index)) << group.name();
  };

  struct Case {
    const char* name;
    EntityType group;
    EntityType kind;
  };
  // One group from the fixed set of kinds, and one built from the cluster's definitions.
  const Case cases[] = {
      {"a fixed group", EntityType::Workload{}, EntityType::ReplicaSetList{}},
      {"a custom resource group", cert_manager, certificates},
  };
  // A group sorted before the custom resource groups (their rows move down) and one after them all.
  const Definition definitions[] = {{"acme.io", "Anvil", "anvil"}, {"zeta.io", "Thing", "thing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The kind is selected first and its group closed after, so the selection has to survive its
    // own row being hidden.
    click(c.kind);
    close_group(c.group);
    ASSERT_EQ(selected(outline), c.kind);
    // The group states with the closed group in place, before any definition comes or goes.
    const auto before = groups(outline);
    for (const auto& definition : definitions) {
      SCOPED_TRACE(definition.group);
      const EntityType added = EntityType::CustomResourceDefinitionGroup{definition.group};
      application->server().create(definition.json());
      ASSERT_TRUE(ui_test::wait_until([&] { return outline.index_of(added).isValid(); }));
      auto shown = groups(outline);
      // A new definition adds its own group, expanded. Once that group is removed, the closed
      // group and the order of the others must be unchanged.
      std::erase(shown, "+" + std::string(definition.group));
      EXPECT_EQ(shown, before);
      EXPECT_EQ(selected(outline), c.kind);

      // Deleting the definition removes its group. The outline must then look exactly as it did
      // before, with the same kind selected.
      application->server().remove(definition.path());
      ASSERT_TRUE(ui_test::wait_until([&] { return !outline.index_of(added).isValid(); }));
      EXPECT_EQ(groups(outline), before);
      EXPECT_EQ(selected(outline), c.kind);
    }
  }
}

}  // namespace
