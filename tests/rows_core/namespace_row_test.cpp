#include <gtest/gtest.h>

#include "background/entity/entity.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/entities/namespace.h"
#include "fixture.h"

namespace {

using entity::EntityType;
using row_set::CellView;
using row_set::entities::namespace_::Namespace;
using namespace rows_core;

TEST(NamespaceRow, CellsIdentityAndRaw) {
  struct Case {
    const char* json;
    const char* phase;
  };
  const Case cases[] = {
      {R"({"metadata": {"name": "kube-system", "uid": "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0",
          "creationTimestamp": "2025-01-10T08:00:00.5Z"}, "status": {"phase": "Active"}})",
       "Active"},
      {R"({"metadata": {"name": "kube-system", "uid": "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0",
          "creationTimestamp": "2025-01-10T08:00:00.5Z", "deletionTimestamp": "2025-03-05T10:00:00Z"},
          "status": {"phase": "Terminating", "conditions": [{"type": "NamespaceDeletionContentFailure", "status": "False"}]}})",
       "Terminating"},
      {R"({"metadata": {"name": "kube-system", "uid": "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0",
          "creationTimestamp": "2025-01-10T08:00:00.5Z"}})",
       ""},
  };
  const auto columns = Namespace::columns();
  EXPECT_EQ(row_set::column_set(EntityType::NamespaceList{}), columns);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto record = Namespace::from_object(parse(c.json).value());
    const auto row = record.row();
    ASSERT_EQ(row.cells.size(), columns.size());
    // Uid text is always the lower-case canonical form.
    EXPECT_EQ(row.meta.id, "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    EXPECT_FALSE(row.meta.namespace_.has_value());
    EXPECT_EQ(row.meta.entity_type, EntityType(EntityType::Namespace{"kube-system"}));
    const auto name = as<CellView::TitleLink>(cell(row, columns, "name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->target, EntityType(EntityType::Namespace{"kube-system"}));
    const auto phase = as<CellView::Title>(cell(row, columns, "phase"));
    ASSERT_TRUE(phase);
    EXPECT_EQ(phase->text, c.phase);
    EXPECT_EQ(cell(row, columns, "age").val(), "2025-01-10T08:00:00.500+00:00");
    const auto* raw = row.raw.get_if<entity::Entity::NamespaceList>();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->record, record);
    EXPECT_EQ(raw->record.metadata().to_json(), R"({"name":"kube-system","uid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"})");
  }
}

// A namespace deleted and created again under its name is another record.
TEST(NamespaceRow, IdentityFollowsTheUid) {
  const auto first = Namespace::from_object(parse(R"({"metadata": {"name": "shop", "uid": "11111111-1111-4111-8111-111111111111"}})").value());
  const auto again = Namespace::from_object(parse(R"({"metadata": {"name": "shop", "uid": "22222222-2222-4222-8222-222222222222"}})").value());
  EXPECT_NE(first, again);
  EXPECT_NE(first.row().meta.id, again.row().meta.id);
  EXPECT_EQ(first.row().meta.entity_type, again.row().meta.entity_type);
}

}  // namespace
