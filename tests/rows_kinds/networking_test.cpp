// Services, endpoint slices with their endpoints, ingresses and ingress classes as table rows.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "background/entity/label_selector.h"
#include "background/row_set/column_sets.h"
#include "support.h"

namespace {

using entity::EntityType;
using row_set::State;
using row_set::entities::endpoint::Endpoint;
using namespace rows_kinds;

TEST(NetworkingRows, TablesShowAddressesPortsAndRules) {
  struct Case {
    const char* key;
    EntityType view;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"services",
       EntityType::ServiceList{},
       {{"web",
         {"web", "shop", "ClusterIP", "10.96.0.10 fd00::10", "", "8443/TCP (web) 8080/ ()", "app=web tier=front",
          "2024-05-01T00:00:00+00:00"}},
        {"db-headless", {"db-headless", "shop", "ClusterIP", "None", "", "5432/TCP ()", "app=db", "2024-05-01T00:00:01+00:00"}},
        // The load balancer's address in the status is not an external IP.
        {"edge",
         {"edge", "shop", "LoadBalancer", "10.96.0.20", "203.0.113.7", "443/TCP (https)", "app=edge",
          "2024-05-01T00:00:02+00:00"}},
        {"external-db", {"external-db", "shop", "ClusterIP", "10.96.0.30", "", "5432/TCP ()", "", "2024-05-01T00:00:03+00:00"}},
        {"bare", {"bare", "shop", "", "", "", "", "", "1970-01-01T00:00:00+00:00"}}}},
      {"endpoint_slices",
       EntityType::EndpointSlicesList{},
       {{"web-abc12",
         {"web-abc12", "shop", "10.1.0.7 10.1.0.8 10.1.0.9 10.1.0.10", "8443/TCP (web) 0/UDP ()",
          "2024-05-01T00:00:00+00:00"}},
        {"idle-x", {"idle-x", "shop", "", "", "2024-05-01T00:00:01+00:00"}}}},
      {"ingresses",
       EntityType::IngressList{},
       {{"two-paths", {"two-paths", "shop", "/ \u2192 web:80, /api \u2192 api:8080", "nginx", "2024-05-02T00:00:00+00:00"}},
        {"host-first", {"host-first", "shop", ", /x \u2192 s:80", "", "2024-05-02T00:00:01+00:00"}},
        {"odd-backends",
         {"odd-backends", "shop", "/ \u2192 web:0, /static \u2192 :0,  \u2192 web:80", "traefik",
          "2024-05-02T00:00:02+00:00"}}}},
      {"ingress_classes",
       EntityType::IngressClassList{},
       {{"nginx", {"nginx", "k8s.io/ingress-nginx", "2024-04-01T00:00:00+00:00"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto* file = std::string_view(c.key) == "services" ? "services.json" : "networking.json";
    expect_table(rows(file, c.key, c.view), c.view, c.rows);
  }
  const auto slices = rows("networking.json", "endpoint_slices", EntityType::EndpointSlicesList{});
  EXPECT_EQ(std::get<row_set::CellView::Tags>(row_named(slices, "web-abc12").cells[2].value).tags,
            (std::vector<std::string>{"10.1.0.7 10.1.0.8", "10.1.0.9", "10.1.0.10"}));
}

TEST(NetworkingRows, ServiceTargetSelectsItsPodsAndASelectorlessServiceNone) {
  const auto services = rows("services.json", "services", EntityType::ServiceList{});
  const auto selector = [&](std::string_view name) {
    return row_named(services, name).meta.entity_type->get_if<EntityType::Service>()->selector;
  };
  EXPECT_EQ(entity::selector_text(selector("web")), "app=web,tier=front");
  EXPECT_EQ(selector("external-db"), std::nullopt);
  EXPECT_EQ(entity::selector_text(selector("external-db")), entity::SELECT_NOTHING);
  EXPECT_EQ(selector("bare"), std::nullopt);
}

TEST(NetworkingRows, EndpointRowsKeepTheirIdentityAcrossConversions) {
  const auto document = fixture("networking.json");
  const auto endpoints = (*document["endpoint_slices"].items().begin())["endpoints"];
  std::vector<row_set::RowData> table;
  for (const auto endpoint : endpoints.items()) {
    table.push_back(row_set::RowData::from(entity::Entity::EndpointList{Endpoint::from_object(endpoint)}));
  }
  ASSERT_EQ(table.size(), 3u);
  const std::vector<std::vector<std::string>> expected = {
      {"10.1.0.7, 10.1.0.8", "web-1", "node-a", "Ready Running"},
      {"10.1.0.9", "-", "", "Terminating Running"},
      {"10.1.0.10", "-", "", ""},
  };
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cell_texts(table[i]), expected[i]);
    EXPECT_EQ(table[i].cells.size(), row_set::column_set(EntityType::EndpointList{}).size());
    EXPECT_EQ(table[i].meta.entity_type, EntityType(EntityType::Cluster{}));
  }
  EXPECT_EQ(std::get<row_set::CellView::TitleLink>(table[0].cells[1].value).target,
            EntityType(EntityType::PodWithMetric{"dd1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a21", "web-1", "shop"}));
  EXPECT_EQ(std::get<row_set::CellView::TitleLink>(table[0].cells[2].value).target,
            EntityType(EntityType::NodeWithMetric{"00000000-0000-0000-0000-000000000000", "node-a"}));
  EXPECT_EQ(std::get<row_set::CellView::Status>(table[1].cells[3].value).states,
            (std::vector<State>{State::terminating(), State::running()}));

  // Converting the same endpoints again finds the same rows; different endpoints never share one.
  std::set<std::string> ids;
  std::size_t i = 0;
  for (const auto endpoint : endpoints.items()) {
    const auto again = Endpoint::from_object(endpoint);
    EXPECT_EQ(again, table[i].raw.get_if<entity::Entity::EndpointList>()->row_record());
    EXPECT_EQ(again.uid_text(), table[i].meta.id);
    ids.insert(again.uid_text());
    ++i;
  }
  EXPECT_EQ(ids.size(), 3u);
}

}  // namespace
