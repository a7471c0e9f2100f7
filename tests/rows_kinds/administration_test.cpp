// Priority classes, runtime classes and webhook configurations as table rows.

#include <gtest/gtest.h>

#include <vector>

#include "support.h"

namespace {

using entity::EntityType;
using namespace rows_kinds;

TEST(AdministrationRows, TablesShowValuesHandlersAndWebhookCounts) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"priority_classes",
       EntityType::PriorityClassList{},
       {{"system-critical",
         {"system-critical", "1000000000", "true", "PreemptLowerPriority", "2024-01-01T00:00:00+00:00"}},
        {"low", {"low", "-10", "false", "", "2024-01-02T00:00:00+00:00"}}}},
      {"runtime_classes", EntityType::RuntimeClassList{}, {{"gvisor", {"gvisor", "runsc", "2024-01-03T00:00:00+00:00"}}}},
      {"mutating_webhooks",
       EntityType::MutatingWebhookConfigurationList{},
       {{"injector", {"injector", "3", "2024-01-04T00:00:00+00:00"}}}},
      {"validating_webhooks",
       EntityType::ValidatingWebhookConfigurationList{},
       {{"empty", {"empty", "0", "2024-01-05T00:00:00+00:00"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto table = rows("administration.json", c.key, c.view);
    expect_table(table, c.view, c.rows);
    for (const auto& row : table) {
      EXPECT_EQ(row.meta.namespace_, std::nullopt);
      EXPECT_TRUE(row.meta.entity_type->extract_id());
    }
  }
}

}  // namespace
