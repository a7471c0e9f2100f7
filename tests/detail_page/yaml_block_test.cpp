#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QBoxLayout>

#include "app/elements/yaml_block/hide_block.h"
#include "page_support.h"
#include "ui/ui_actions.h"

namespace {

using elements::yaml_block::HideBlockKind;
using entity::Entity;
using detail_page_test::object;

Entity custom_resource(std::string_view json) {
  return Entity::CustomResourceDefinitionEntity{entity::EntityType::CustomResourceDefinitionEntity{}, object(json)};
}

struct Case {
  const char* name;
  HideBlockKind kind;
  Entity entity;
  const char* text;
};

TEST(YamlBlock, SectionTextsOfEveryKind) {
  const Case cases[] = {
      {"quota spec", HideBlockKind::Spec, Entity::ResourceQuota{object(R"({"spec":{"hard":{"pods":"10"}}})")},
       "hard:\n  pods: \"10\"\n"},
      {"quota without status", HideBlockKind::Status, Entity::ResourceQuota{object("{}")}, "{}\n"},
      {"limit range without spec", HideBlockKind::Spec, Entity::LimitRange{object("{}")}, "limits: []\n"},
      {"limit range has no status", HideBlockKind::Status, Entity::LimitRange{object(R"({"spec":{}})")}, ""},
      {"budget without status", HideBlockKind::Status, Entity::PodDisruptionBudget{object("{}")},
       "currentHealthy: 0\ndesiredHealthy: 0\ndisruptionsAllowed: 0\nexpectedPods: 0\n"},
      {"network policy without spec", HideBlockKind::Spec, Entity::NetworkPolicy{object("{}")}, "podSelector: {}\n"},
      {"custom resource spec", HideBlockKind::Spec, custom_resource(R"({"spec":{"size":3,"b":[1]},"status":{}})"),
       "b:\n- 1\nsize: 3\n"},
      {"custom resource without status", HideBlockKind::Status, custom_resource(R"({"spec":{}})"), "-"},
      {"custom resource has no data", HideBlockKind::Data, custom_resource(R"({"spec":{}})"), ""},
      {"storage class without policies", HideBlockKind::Data,
       Entity::StorageClass{object(R"({"metadata":{"name":"s"},"provisioner":"p"})")},
       "provisioner: p\nreclaim_policy: null\nvolume_binding_mode: null\n"},
      {"storage class whole", HideBlockKind::Data,
       Entity::StorageClass{object(R"({"provisioner":"p","allowVolumeExpansion":true,"parameters":{"type":"gp3"},)"
                                   R"("reclaimPolicy":"Delete","volumeBindingMode":"Immediate","mountOptions":["ro"]})")},
       "allow_volume_expansion: true\nmount_options:\n- ro\nparameters:\n  type: gp3\nprovisioner: p\n"
       "reclaim_policy: Delete\nvolume_binding_mode: Immediate\n"},
      {"role without rules", HideBlockKind::Data, Entity::Role{object(R"({"metadata":{"name":"r"}})")}, "{}\n"},
      {"binding without its role", HideBlockKind::Data, Entity::RoleBinding{object("{}")},
       "role_ref:\n  apiGroup: \"\"\n  kind: \"\"\n  name: \"\"\n"},
      {"priority class", HideBlockKind::Data, Entity::PriorityClass{object(R"({"value":1000,"globalDefault":false})")},
       "global_default: false\nvalue: 1000\n"},
      {"a spec block of a kind with data", HideBlockKind::Spec, Entity::Role{object(R"({"rules":[]})")}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = elements::yaml_block::section_text(c.kind, c.entity);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
}

TEST(YamlBlock, CollapsedToTenLinesUntilExpanded) {
  QWidget page;
  page.resize(500, 800);
  auto* block = new elements::yaml_block::HideBlock(HideBlockKind::Spec, controls::style::Style::dark());
  auto* layout = new QVBoxLayout(&page);
  layout->addWidget(block);
  layout->addStretch(1);
  page.show();
  EXPECT_EQ(block->caption().text(), QStringLiteral("Spec"));

  std::string spec = R"({"spec":{)";
  for (int i = 0; i < 30; ++i) spec += (i ? "," : "") + std::string("\"key") + std::to_string(100 + i) + "\":" + std::to_string(i);
  spec += "}}";
  block->reload(Entity::ResourceQuota{object(spec)});
  auto& text = block->text();
  const auto laid_out = [&] { return text.height() == text.heightForWidth(text.width()); };
  ASSERT_TRUE(ui_test::wait_until(laid_out)) << "the text takes its collapsed height";
  ASSERT_TRUE(text.collapsed());
  const int collapsed = text.height();
  EXPECT_LT(collapsed, text.view().heightForWidth(text.width()));

  // A screen reader hears the button by what it does to which block.
  const auto button_name = [&] {
    return QAccessible::queryAccessibleInterface(&block->toggle_button())->text(QAccessible::Name).toStdString();
  };
  EXPECT_EQ(button_name(), "Expand Spec");

  // A click into the text expands it; the button keeps offering to expand.
  ui_test::click(text.view().viewport(), QPoint(10, 10));
  ASSERT_TRUE(ui_test::wait_until(laid_out)) << "the text takes its expanded height";
  EXPECT_FALSE(text.collapsed());
  EXPECT_GT(text.height(), collapsed);
  EXPECT_TRUE(block->button_offers_expand());

  // A reload keeps it expanded; the button then collapses it and offers to expand again.
  block->reload(Entity::ResourceQuota{object(R"({"spec":{"hard":{"pods":"1"}}})")});
  EXPECT_FALSE(text.collapsed());
  EXPECT_EQ(text.text(), QStringLiteral("hard:\n  pods: \"1\""));
  ui_test::click(&block->toggle_button());
  EXPECT_TRUE(text.collapsed());
  EXPECT_TRUE(block->button_offers_expand());
  EXPECT_EQ(button_name(), "Expand Spec");
  ui_test::click(&block->toggle_button());
  EXPECT_FALSE(text.collapsed());
  EXPECT_FALSE(block->button_offers_expand());
  EXPECT_EQ(button_name(), "Collapse Spec");
}

}  // namespace
