// The sidebar outline: the fixed tree, the custom resource groups built from the definitions'
// row set, expansion kept by kind across rebuilds, and clicks handed to the target.

#include <gtest/gtest.h>

#include <boost/uuid/random_generator.hpp>

#include <QAccessible>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/outline/outline.h"
#include "app/controls/outline/outline_feed.h"
#include "app/controls/outline/outline_model.h"
#include "app/controls/style.h"
#include "app/controls/outline/outline_item.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "background/entity/entity.h"
#include "background/row_set/entities/custom_resource_definition.h"
#include "ui/accessible_names.h"
#include "ui/pictures.h"
#include "ui/ui_actions.h"

namespace {

using controls::outline::Outline;
using controls::outline::OutlineItem;
using entity::EntityType;
using row_set::entities::custom_resource_definition::CustomResourceDefinition;

// Builds a custom resource definition record directly: Widget in example.com gets the name
// Widgets.example.com and the plural Widgets. The uid is random, so every call makes an object of
// its own.
entity::Entity definition(const std::string& group, const std::string& kind, std::vector<std::string> versions,
                          const std::string& scope = "Namespaced") {
  CustomResourceDefinition record;
  record.name = kind + "s." + group;
  record.uid = boost::uuids::random_generator()();
  record.kind_ = kind;
  record.group_ = group;
  record.versions_ = std::move(versions);
  record.scope = scope;
  record.plural_ = kind + "s";
  return entity::Entity::CustomResourceDefinitionList{record};
}

class Target : public QObject, public controls::outline::OutlineTarget {
 public:
  // Records each kind the outline hands over, in click order.
  void outline_click(const EntityType& kind) override { clicked.push_back(kind); }
  std::vector<EntityType> clicked;
};

// The rows as text: a group's title, then its entries indented ("  Widget v1"); "+" marks an
// expanded group, "-" a collapsed one.
std::string tree(const Outline& outline) {
  const auto& model = outline.outline_model();
  std::string text;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex group = model.index(row, 0);
    const auto* item = model.item(group);
    text += (outline.isExpanded(group) ? "+" : "-") + item->entity_type.name() + "\n";
    for (const auto& child : item->children) {
      text += "  " + child.entity_type.name();
      // Custom resource entries add their version, "cluster" when cluster-wide, and their group,
      // so entries of one kind can be told apart.
      if (const auto* entry = child.entity_type.get_if<EntityType::CustomResourceDefinitionEntityList>()) {
        text += " " + entry->version + (entry->cluster_wide ? " cluster" : "") + " " + entry->group;
      }
      text += "\n";
    }
  }
  return text;
}

class SidebarOutline : public ::testing::Test {
 protected:
  // The main thread is installed once for the whole suite, before any outline exists.
  static void SetUpTestSuite() { common::install_main_thread(std::make_shared<app::QtMainThread>()); }

  void apply(const entity::Entity& object) { rows_.handle(row_set::HandleEvent::Apply{object}); }
  void remove(const entity::Entity& object) { rows_.handle(row_set::HandleEvent::Delete{object}); }

  // An outline over the rows: it follows them by itself, as the work view relies on.
  std::unique_ptr<Outline> make_outline() {
    // Some tests make the outline after applying definitions, so they start with those groups
    // already built.
    auto outline = std::make_unique<Outline>(controls::style::Style::dark(), OutlineItem::menu(), rows_);
    outline->set_target(&target_);
    outline->resize(240, 900);
    return outline;
  }

  // The row set holds custom resource definitions, and the outline builds its custom resource
  // groups from it.
  row_set::RowSet rows_{EntityType::CustomResourceDefinitionList{}};
  Target target_;
};

TEST_F(SidebarOutline, FixedTreeHasSevenGroupsOfThirtyTwoKinds) {
  const auto menu = OutlineItem::menu();
  // 7 and 32 pin the fixed menu's shape, with Access Control at index 5 and the definitions' own
  // list opening the last group.
  ASSERT_EQ(menu.size(), 7u);
  std::size_t kinds = 0;
  for (const auto& group : menu) kinds += group.children.size();
  EXPECT_EQ(kinds, 32u);
  EXPECT_EQ(menu[5].entity_type, EntityType(EntityType::AccessControl{}));
  EXPECT_EQ(menu[6].children.front().entity_type, EntityType(EntityType::CustomResourceDefinitionList{}));

  const auto outline = make_outline();
  EXPECT_EQ(outline->outline_model().items(), menu);
  // A fresh outline starts with every fixed group expanded.
  for (int row = 0; row < 7; ++row) EXPECT_TRUE(outline->isExpanded(outline->outline_model().index(row, 0)));
}

TEST_F(SidebarOutline, GroupsByApiGroupInByteOrderWithEntriesByKind) {
  const auto outline = make_outline();
  const auto fixed = tree(*outline);
  // Objects of the initial listing change nothing until the listing ends.
  rows_.handle(row_set::HandleEvent::InitApply{definition("example.com", "Widget", {"v1alpha1", "v1"})});
  EXPECT_EQ(tree(*outline), fixed);
  // Once the reload ends the listing, the Widget definition applied during it shows up in the
  // expected tree.
  rows_.reload(row_set::HandleEvent::Refresh{}, row_set::RowChange::Reload{});

  apply(definition("example.com.au", "Thing", {"v1"}, "Cluster"));
  apply(definition("Zeta.io", "Zed", {"v2"}, "cluster"));
  apply(definition("example.com", "Gadget", {"v1"}));
  apply(definition("empty.io", "Nothing", {}));
  // The groups sort by bytes, so "Zeta.io" (capital Z) comes before "example.com", which as a
  // prefix comes before "example.com.au". Gadget comes before Widget, and Widget's versions keep
  // the definition's order, v1alpha1 then v1. Only the scope "Cluster" marks an entry
  // cluster-wide, not "cluster", and the definition without versions gives no group.
  EXPECT_EQ(tree(*outline), fixed +
                                "+Zeta.io\n"
                                "  Zed v2 Zeta.io\n"
                                "+example.com\n"
                                "  Gadget v1 example.com\n"
                                "  Widget v1alpha1 example.com\n"
                                "  Widget v1 example.com\n"
                                "+example.com.au\n"
                                "  Thing v1 cluster example.com.au\n");
}

TEST_F(SidebarOutline, GroupsKeepTheirExpansionByKindWhenOthersComeAndGo) {
  const auto zeta = definition("Zeta.io", "Zed", {"v1"});
  apply(zeta);
  apply(definition("example.com", "Widget", {"v1"}));
  apply(definition("example.org", "Gizmo", {"v1"}));
  const auto outline = make_outline();
  const auto& model = outline->outline_model();
  // Workload, a fixed group, and example.com, a custom group, are collapsed, and example.org is
  // made current, so both kinds of group and the current row are checked.
  outline->collapse(outline->index_of(EntityType::Workload{}));
  outline->collapse(outline->index_of(EntityType::CustomResourceDefinitionGroup{"example.com"}));
  outline->setCurrentIndex(outline->index_of(EntityType::CustomResourceDefinitionGroup{"example.org"}));

  // A group appears before the collapsed one and another goes: rows shift both ways.
  apply(definition("acme.io", "Anvil", {"v1"}));
  remove(zeta);

  std::vector<std::string> states;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex group = model.index(row, 0);
    states.push_back((outline->isExpanded(group) ? "+" : "-") + model.item(group)->entity_type.name());
  }
  // Expansion is kept by kind: Workload and example.com stay collapsed, acme.io arrives expanded,
  // and the current index still points at example.org.
  EXPECT_EQ(states, (std::vector<std::string>{"+Cluster", "-Workload", "+Configuration", "+Networking", "+Storage",
                                              "+Access Control", "+Administration", "+acme.io", "-example.com",
                                              "+example.org"}));
  EXPECT_EQ(model.item(outline->currentIndex())->entity_type,
            EntityType(EntityType::CustomResourceDefinitionGroup{"example.org"}));
}

TEST_F(SidebarOutline, ClickSelectsTheRowAndHandsItsKindToTheTarget) {
  apply(definition("example.com", "Widget", {"v1"}, "Cluster"));
  const auto outline = make_outline();
  outline->show();
  // The entry for a cluster-wide Widget in version v1, matching the definition applied above.
  const EntityType widgets = EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", true, "Widgets"};

  struct Case {
    const char* name;
    EntityType kind;
  };
  const Case cases[] = {{"an entry", EntityType::PodListWithMetrics{}},
                        {"a custom resource entry", widgets},
                        {"a group", EntityType::Storage{}}};
  // Each case checks that one click selects the row and hands exactly its kind to the target once;
  // a group's title is a clickable kind too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target_.clicked.clear();
    const QModelIndex index = outline->index_of(c.kind);
    ASSERT_TRUE(index.isValid());
    ui_test::click(outline->viewport(), outline->visualRect(index).center());
    EXPECT_EQ(target_.clicked, (std::vector<EntityType>{c.kind}));
    EXPECT_TRUE(outline->selectionModel()->isSelected(index));
  }

  // The disclosure of a group opens and closes it without a call; the empty area calls nothing.
  target_.clicked.clear();
  const QModelIndex storage = outline->index_of(EntityType::Storage{});
  const QRect row = outline->visualRect(storage);
  // Half an indentation left of the row's left edge is where the disclosure indicator sits; this
  // click only collapses Storage.
  ui_test::click(outline->viewport(), QPoint(row.left() - outline->indentation() / 2, row.center().y()));
  EXPECT_FALSE(outline->isExpanded(storage));
  // Two pixels above the viewport's bottom lies below the last row, and a click there calls
  // nothing.
  ui_test::click(outline->viewport(), QPoint(100, outline->viewport()->height() - 2));
  EXPECT_TRUE(target_.clicked.empty());
}

// A custom resource listed once per version is drawn with its version beside its kind, and a
// screen reader hears it so: two versions of one kind are two names, not one twice.
TEST_F(SidebarOutline, CustomResourcesAreNamedWithTheirVersionsForAssistiveTools) {
  // Accessibility support is installed before the outline is created and shown.
  controls::accessible::install();
  apply(definition("stable.example.com", "Backup", {"v1", "v1beta1"}));
  const auto outline = make_outline();
  outline->collapse(outline->index_of(EntityType::Configuration{}));
  outline->collapse(outline->index_of(EntityType::Networking{}));
  outline->collapse(outline->index_of(EntityType::Storage{}));
  outline->collapse(outline->index_of(EntityType::AccessControl{}));
  outline->collapse(outline->index_of(EntityType::Administration{}));
  outline->show();
  const auto names = ui_test::names_of(*outline, QAccessible::TreeItem);
  // The last three tree item names, or all of them when there are fewer than three, so a short
  // list fails the comparison rather than reading before the start.
  const std::vector<std::string> last(names.end() - std::min<std::ptrdiff_t>(3, std::ssize(names)), names.end());
  EXPECT_EQ(last, (std::vector<std::string>{"stable.example.com", "Backup v1", "Backup v1beta1"}));
  // Kinds of their own keep their names.
  EXPECT_NE(std::find(names.begin(), names.end(), "Pods"), names.end());
}

TEST_F(SidebarOutline, GallerySidebarWithCustomResourceGroups) {
  // Two groups: cert-manager.io with one cluster-wide kind, and monitoring.coreos.com with a long
  // kind name in two versions.
  apply(definition("cert-manager.io", "Certificate", {"v1"}));
  apply(definition("cert-manager.io", "Issuer", {"v1"}));
  apply(definition("cert-manager.io", "ClusterIssuer", {"v1"}, "Cluster"));
  apply(definition("monitoring.coreos.com", "ServiceMonitor", {"v1"}));
  apply(definition("monitoring.coreos.com", "PrometheusRuleGroupWithAVeryLongKindName", {"v1alpha1", "v1"}));
  const auto outline = make_outline();
  outline->collapse(outline->index_of(EntityType::Configuration{}));
  outline->collapse(outline->index_of(EntityType::Networking{}));
  outline->collapse(outline->index_of(EntityType::AccessControl{}));
  outline->setCurrentIndex(outline->index_of(EntityType::PodListWithMetrics{}));
  outline->resize(220, 560);
  outline->show();
  // The picture is saved to the gallery; the test only checks that saving succeeded.
  EXPECT_TRUE(ui_test::save_picture(*outline, ui_test::PictureFolder::Gallery, "sidebar_outline.png"));
}

}  // namespace
