// Custom resource definitions and custom resources as table rows.

#include <gtest/gtest.h>

#include <vector>

#include "background/entity/entity_id.h"
#include "support.h"

namespace {

using entity::EntityType;
using row_set::entities::custom_resource_definition::CustomResourceDefinition;
using namespace rows_kinds;

const EntityType WIDGETS = EntityType::CustomResourceDefinitionEntityList{"v1beta1", "example.com", "Widget", false, "widgets"};
const EntityType GADGETRIES =
    EntityType::CustomResourceDefinitionEntityList{"v1beta1", "example.com", "Gadgetry", true, "gadgetries"};

TEST(CustomResourceRows, DefinitionTableShowsKindGroupVersionsAndScope) {
  const std::vector<RowCase> cases = {
      {"widgets.example.com", {"Widget", "example.com", "v1alpha1 v1", "Namespaced", "2024-01-10T00:00:00+00:00"}},
      {"gadgetries.example.com", {"Gadgetry", "example.com", "v1beta1", "Cluster", "2024-01-11T00:00:00+00:00"}},
      {"odd.example.com", {"Odd", "example.com", "", "cluster", "1970-01-01T00:00:00+00:00"}},
  };
  expect_table(rows("custom_resources.json", "definitions", EntityType::CustomResourceDefinitionList{}),
               EntityType::CustomResourceDefinitionList{}, cases);
}

TEST(CustomResourceRows, DefinitionRecordFeedsTheSidebarAndTargetsTheDefinition) {
  const auto definitions = rows("custom_resources.json", "definitions", EntityType::CustomResourceDefinitionList{});
  struct Case {
    const char* name;
    bool cluster_wide;
    const char* plural;
  };
  const Case cases[] = {{"widgets.example.com", false, "widgets"},
                        {"gadgetries.example.com", true, "gadgetries"},
                        {"odd.example.com", false, "odds"}};  // "cluster" in lower case is not "Cluster"
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& row = row_named(definitions, c.name);
    const auto& record = row.raw.get_if<entity::Entity::CustomResourceDefinitionList>()->record;
    EXPECT_EQ(record.is_cluster_wide(), c.cluster_wide);
    EXPECT_EQ(record.plural(), c.plural);

    // Delete and open act on the definition object itself.
    const auto target = EntityType::from(row.raw);
    EXPECT_EQ(target, row.meta.entity_type);
    const auto resource = target.kube_api_resource();
    EXPECT_EQ(resource.api_version, "apiextensions.k8s.io/v1");
    EXPECT_EQ(resource.plural, "customresourcedefinitions");
    EXPECT_TRUE(target.is_cluster());
    const auto id = target.extract_id();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->name, c.name);
    EXPECT_EQ(entity::parse_uuid(row.meta.id), id->uid);
  }
  const auto& widgets = row_named(definitions, "widgets.example.com").raw.get_if<entity::Entity::CustomResourceDefinitionList>()->record;
  EXPECT_EQ(widgets.kind(), "Widget");
  EXPECT_EQ(widgets.group(), "example.com");
  EXPECT_EQ(widgets.versions(), (std::vector<std::string>{"v1alpha1", "v1"}));
}

TEST(CustomResourceRows, ResourcesOpenThemselvesAtTheListsVersion) {
  const auto document = fixture("custom_resources.json");
  auto items = document["resources"].items().begin();
  const auto blue = row_set::RowData::from(converted(WIDGETS, *items));
  ++items;
  const auto global = row_set::RowData::from(converted(GADGETRIES, *items));

  EXPECT_EQ(cell_texts(blue), (std::vector<std::string>{"blue", "shop", "2024-01-12T00:00:00+00:00"}));
  EXPECT_EQ(cell_texts(global), (std::vector<std::string>{"global", "", "1970-01-01T00:00:00+00:00"}));
  EXPECT_EQ(global.meta.namespace_, std::nullopt);

  // The uid stays as received, so updates and deletes find the row.
  EXPECT_EQ(blue.meta.id, "AA1C2F3A-4B5D-4E6F-8A7B-9C0D1E2F3A11");
  const EntityType one = EntityType::CustomResourceDefinitionEntity{
      "AA1C2F3A-4B5D-4E6F-8A7B-9C0D1E2F3A11", "blue", "shop", "v1beta1", "example.com", "Widget", false, "widgets"};
  EXPECT_EQ(blue.meta.entity_type, one);
  EXPECT_EQ(std::get<row_set::CellView::TitleLink>(blue.cells[0].value).target, one);
  EXPECT_EQ(EntityType::from(blue.raw), one);
  EXPECT_EQ(one.kube_api_resource().plural, "widgets");

  // The row set of one resource keeps its own value as the target.
  const auto single = row_set::RowData::from(converted(one, *document["resources"].items().begin()));
  EXPECT_EQ(single.meta.entity_type, one);
}

}  // namespace
