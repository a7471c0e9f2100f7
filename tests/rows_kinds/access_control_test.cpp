// Service accounts, roles and bindings as table rows.

#include <gtest/gtest.h>

#include <vector>

#include "support.h"

namespace {

using entity::EntityType;
using namespace rows_kinds;

TEST(AccessControlRows, TablesShowRulesRolesUsersAndGroups) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"service_accounts", EntityType::ServiceAccountList{}, {{"builder", {"builder", "ci", "2024-03-01T00:00:00+00:00"}}}},
      {"roles", EntityType::RoleList{}, {{"reader", {"reader", "ci", "3", "2024-03-02T00:00:00+00:00"}}}},
      // Aggregated, rules not filled in yet.
      {"cluster_roles",
       EntityType::ClusterRoleList{},
       {{"aggregate-view", {"aggregate-view", "0", "2024-03-03T00:00:00+00:00"}}}},
      // The service account and the lower-case "user" are in neither list.
      {"role_bindings",
       EntityType::RoleBindingList{},
       {{"readers", {"readers", "ci", "view", "alice bob", "devs", "2024-03-04T00:00:00+00:00"}}}},
      {"cluster_role_bindings",
       EntityType::ClusterRoleBindingList{},
       {{"nobody", {"nobody", "cluster-admin", "", "", "2024-03-05T00:00:00+00:00"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    expect_table(rows("access_control.json", c.key, c.view), c.view, c.rows);
  }
}

TEST(AccessControlRows, ClusterScopedRowsHaveNoNamespace) {
  const auto bindings = rows("access_control.json", "cluster_role_bindings", EntityType::ClusterRoleBindingList{});
  const auto& row = row_named(bindings, "nobody");
  EXPECT_EQ(row.meta.namespace_, std::nullopt);
  EXPECT_EQ(row.meta.entity_type,
            EntityType(EntityType::ClusterRoleBinding{"8b1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a41", "nobody"}));
  EXPECT_FALSE(row.raw.metadata().namespace_());
}

}  // namespace
