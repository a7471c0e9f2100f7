// Config maps, secrets, quotas, limit ranges and disruption budgets as table rows.

#include <gtest/gtest.h>

#include <vector>

#include "support.h"

namespace {

using entity::EntityType;
using namespace rows_kinds;

TEST(ConfigurationRows, TablesShowKeysAndBudgets) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"config_maps",
       EntityType::ConfigMapList{},
       {{"settings", {"settings", "shop", "a b", "2024-05-01T00:00:00+00:00"}},
        {"blob", {"blob", "shop", "", "2024-05-01T00:00:01+00:00"}}}},
      {"secrets",
       EntityType::SecretList{},
       {{"db-credentials", {"db-credentials", "shop", "password username", "2024-05-01T00:00:02+00:00"}}}},
      {"resource_quotas", EntityType::ResourceQuotaList{}, {{"quota", {"quota", "shop", "2024-05-01T00:00:03+00:00"}}}},
      {"limit_ranges", EntityType::LimitRangeList{}, {{"limits", {"limits", "shop", "2024-05-01T00:00:04+00:00"}}}},
      {"pod_disruption_budgets",
       EntityType::PodDisruptionBudgetList{},
       {{"web-pdb", {"web-pdb", "shop", "3", "2", "0", "1", "2024-05-01T00:00:05+00:00"}},
        {"db-pdb", {"db-pdb", "shop", "0", "0", "25%", "0", "2024-05-01T00:00:06+00:00"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    expect_table(rows("configuration.json", c.key, c.view), c.view, c.rows);
  }
}

TEST(ConfigurationRows, SecretValuesNeverReachTheRecord) {
  const auto document = fixture("configuration.json");
  const auto secret = *document["secrets"].items().begin();
  const auto entity = converted(EntityType::SecretList{}, secret);
  const auto& record = entity.get_if<entity::Entity::SecretList>()->record;
  EXPECT_EQ(record.keys, (std::vector<std::string>{"password", "username"}));
  // A changed value leaves the record equal, so the row reports no change.
  auto changed = kube::Object::parse(R"({"apiVersion":"v1","kind":"Secret","metadata":{"name":"db-credentials",
      "namespace":"shop","uid":"ee1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a11","creationTimestamp":"2024-05-01T00:00:02Z"},
      "data":{"password":"b3RoZXI=","username":"YWRtaW4="}})");
  ASSERT_TRUE(changed);
  EXPECT_TRUE(row_set::RowTraits<entity::Entity>::equal(entity, converted(EntityType::SecretList{}, changed->value())));
}

}  // namespace
