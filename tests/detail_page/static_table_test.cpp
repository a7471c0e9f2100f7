#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/elements/detail_tables/details_static_table.h"
#include "page_support.h"

namespace {

using entity::Entity;

std::string slice(const std::vector<std::string>& addresses) {
  std::string endpoints;
  for (const auto& address : addresses)
    endpoints += fmt::format(R"({}{{"addresses":["{}"],"conditions":{{"ready":true}},"nodeName":"node-1"}})",
                             endpoints.empty() ? "" : ",", address);
  return fmt::format(R"({{"metadata":{{"name":"web-abc","namespace":"shop"}},"endpoints":[{}]}})", endpoints);
}

TEST(StaticTable, ShowsExactlyTheEndpointsOfTheLatestCopy) {
  elements::detail_tables::DetailsStaticTable table(controls::style::Style::dark(), entity::EntityType::EndpointList{},
                                                    nullptr);
  table.show();
  struct Case {
    std::vector<std::string> addresses;
  } cases[] = {{{"10.0.0.1", "10.0.0.2"}}, {{"10.0.0.1", "10.0.0.2"}}, {{"10.0.0.2", "10.0.0.3", "10.0.0.4"}}, {{}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.addresses.size());
    table.reload(Entity::EndpointSlice{detail_page_test::object(slice(c.addresses))});
    EXPECT_EQ(table.table().table_model().rowCount(), static_cast<int>(c.addresses.size()));
    EXPECT_EQ(table.rows().lock_rows()->size(), c.addresses.size());
  }
  // Another kind of object changes nothing.
  table.reload(Entity::EndpointSlice{detail_page_test::object(slice({"10.0.0.9"}))});
  table.reload(Entity::ConfigMap{detail_page_test::object("{}")});
  EXPECT_EQ(table.table().table_model().rowCount(), 1);
}

}  // namespace
