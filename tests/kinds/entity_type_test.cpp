#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/uuid/uuid_io.hpp>

#include "background/entity/entity_id.h"
#include "background/entity/entity_type.h"

namespace entity {
void PrintTo(const EntityType& value, std::ostream* out) { *out << value.to_string(); }
}  // namespace entity

namespace {

using entity::EntityType;
using entity::LabelSelector;
using entity::LabelSelectorRequirement;

constexpr const char* UID = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
constexpr const char* NIL = "00000000-0000-0000-0000-000000000000";

LabelSelector app_web() { return LabelSelector{std::map<std::string, std::string>{{"app", "web"}}, std::nullopt}; }

struct Identity {
  std::string name;
  std::string uid;
  std::string namespace_;
};

TEST(EntityTypeTest, NamesScopesIdentitiesAndDisplayTextsByPayloadShape) {
  struct Case {
    EntityType value;
    std::string name;
    bool cluster;
    std::optional<Identity> id;
    std::string display;
  };
  const Case cases[] = {
      {EntityType::AccessControl{}, "Access Control", false, std::nullopt, "Access Control"},
      {EntityType::NodeListWithMetrics{}, "Nodes", true, std::nullopt, "Nodes"},
      {EntityType::Lease{}, "unknown", false, std::nullopt, "unknown"},
      {EntityType::HorizontalPodAutoscalerList{}, "unknown", false, std::nullopt, "unknown"},
      {EntityType::EndpointList{}, "unknown", false, std::nullopt, "unknown"},
      {EntityType::ReplicationControllerList{}, "Replication Controller", false, std::nullopt,
       "Replication Controller"},
      {EntityType::VolumeAttachmentList{}, "Volume Attachment", true, std::nullopt, "Volume Attachment"},
      {EntityType::CSIDriverList{}, "CSIDriver", true, std::nullopt, "CSIDriver"},
      {EntityType::ValidatingWebhookConfigurationList{}, "Validating Webhook Configurations", true, std::nullopt,
       "Validating Webhook Configurations"},
      {EntityType::Node{UID, "node-a"}, "Node", true, Identity{"node-a", UID, ""}, "Node  / node-a"},
      {EntityType::ValidatingWebhookConfiguration{UID, "hook"}, "Validating Webhook Configuration", true,
       Identity{"hook", UID, ""}, "Validating Webhook Configuration  / hook"},
      {EntityType::Pod{UID, "web-1", "default"}, "Pod", false, Identity{"web-1", UID, "default"},
       "Pod default / web-1"},
      {EntityType::Deployment{UID, "web", "shop", app_web()}, "Deployment", false, Identity{"web", UID, "shop"},
       "Deployment shop / web"},
      // A uid that does not parse still identifies by name and namespace.
      {EntityType::Secret{"", "token", "default"}, "Secret", false, Identity{"token", NIL, "default"},
       "Secret default / token"},
      {EntityType::Namespace{"kube-system"}, "Namespace", true, Identity{"kube-system", NIL, ""},
       "Namespace  / kube-system"},
      {EntityType::NodeMetric{"node-a"}, "Node Metric", true, std::nullopt, "Node Metric"},
      {EntityType::PodMetric{"web-1"}, "Pod Metric", false, std::nullopt, "Pod Metric"},
      {EntityType::PodListWithMetricsOnNode{"node-a"}, "Pods", true, std::nullopt, "Pods"},
      {EntityType::PodListWithMetricsOwnerReference{UID, "shop", app_web()}, "Pods", false,
       Identity{"", NIL, "shop"}, "Pods shop / "},
      {EntityType::PodListWithMetricsByLabels{"shop", app_web()}, "Pods", false, Identity{"", NIL, "shop"},
       "Pods shop / "},
      {EntityType::JobListWithOwnerReference{UID, "batch"}, "Jobs", false, Identity{"", NIL, "batch"},
       "Jobs batch / "},
      {EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", true, ""}, "Widget", true,
       std::nullopt, "Widget"},
      {EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "", false, ""}, "", false, std::nullopt, ""},
      {EntityType::CustomResourceDefinitionEntity{UID, "w1", "shop", "v1", "example.com", "Widget", false, ""},
       "Custom Resource Definition", false, Identity{"w1", UID, "shop"}, "Custom Resource Definition shop / w1"},
      {EntityType::CustomResourceDefinitionGroup{"example.com"}, "example.com", false, std::nullopt, "example.com"},
      {EntityType::Event{"Pod", "web-1", std::nullopt}, "Event", false, Identity{"web-1", NIL, ""},
       "Event  / web-1"},
      {EntityType::Event{"Pod", "web-1", "default"}, "Event", false, Identity{"web-1", NIL, "default"},
       "Event default / web-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display + " #" + std::to_string(c.value.index()));
    EXPECT_EQ(c.value.name(), c.name);
    EXPECT_EQ(c.value.is_cluster(), c.cluster);
    EXPECT_EQ(c.value.to_string(), c.display);
    EXPECT_EQ(fmt::format("{}", c.value), c.display);
    const auto id = c.value.extract_id();
    ASSERT_EQ(id.has_value(), c.id.has_value());
    if (id) {
      EXPECT_EQ(id->name, c.id->name);
      EXPECT_EQ(boost::uuids::to_string(id->uid), c.id->uid);
      EXPECT_EQ(id->namespace_, c.id->namespace_);
    }
  }
}

TEST(EntityTypeTest, PositionsAreTheOnesOtherCodeQuotes) {
  EXPECT_EQ(EntityType(EntityType::Cluster{}).index(), 0u);
  EXPECT_EQ(EntityType(EntityType::PodListWithMetricsOnNode{}).index(), 22u);
  EXPECT_EQ(EntityType(EntityType::JobListWithOwnerReference{}).index(), 34u);
  EXPECT_EQ(EntityType(EntityType::CustomResourceDefinitionEntity{}).index(), 82u);
  EXPECT_EQ(EntityType(EntityType::Event{}).index(), 92u);
}

TEST(EntityTypeTest, EqualityComparesVariantAndEveryPayloadFieldAndHashAgrees) {
  const auto deployment = [](entity::PodSelector selector) {
    return EntityType(EntityType::Deployment{UID, "web", "shop", std::move(selector)});
  };
  LabelSelector empty_labels{std::map<std::string, std::string>{}, std::nullopt};
  LabelSelector with_values{std::nullopt, std::vector<LabelSelectorRequirement>{{"env", "In", std::vector<std::string>{}}}};
  LabelSelector without_values{std::nullopt, std::vector<LabelSelectorRequirement>{{"env", "In", std::nullopt}}};
  struct Case {
    const char* what;
    EntityType a;
    EntityType b;
    bool equal;
  };
  const Case cases[] = {
      {"deep copy", deployment(app_web()), deployment(app_web()), true},
      {"absent and empty event namespace", EntityType::Event{"Pod", "web-1", std::nullopt},
       EntityType::Event{"Pod", "web-1", ""}, false},
      {"different selectors", deployment(app_web()), deployment(empty_labels), false},
      {"empty and absent label map", deployment(empty_labels), deployment(LabelSelector{}), false},
      {"null and empty selector", deployment(std::nullopt), deployment(LabelSelector{}), false},
      {"absent and empty requirement values", deployment(with_values), deployment(without_values), false},
      {"same payload, other variant", EntityType::Pod{UID, "web-1", "default"},
       EntityType::PodWithMetric{UID, "web-1", "default"}, false},
      {"lists of one kind", EntityType::NodeList{}, EntityType::NodeListWithMetrics{}, false},
      {"namespace", EntityType::Pod{UID, "web-1", "default"}, EntityType::Pod{UID, "web-1", "other"}, false},
      {"cluster-wide flag", EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", true, ""},
       EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, ""}, false},
      {"unit values", EntityType::PodList{}, EntityType::PodList{}, true},
  };
  const std::hash<EntityType> hash;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    if (c.equal) {
      EXPECT_EQ(hash(c.a), hash(c.b));
    }
  }

  // A registry keyed by value finds equal values and keeps unequal ones apart.
  std::unordered_set<EntityType> registry;
  for (const auto& c : cases) {
    registry.insert(c.a);
    registry.insert(c.b);
  }
  EXPECT_EQ(registry.size(), 16u);
  EXPECT_TRUE(registry.contains(deployment(app_web())));
}

TEST(EntityTypeTest, CombinedValuesPairTheValueWithItsMetricsStream) {
  struct Case {
    EntityType value;
    std::optional<EntityType> metrics;
  };
  const Case cases[] = {
      {EntityType::NodeListWithMetrics{}, EntityType::NodeListMetric{}},
      {EntityType::NodeWithMetric{UID, "node-a"}, EntityType::NodeMetric{"node-a"}},
      {EntityType::PodWithMetric{UID, "web-1", "default"}, EntityType::PodMetric{"web-1"}},
      {EntityType::PodListWithMetrics{}, EntityType::PodListMetric{}},
      {EntityType::PodListWithMetricsOnNode{"node-a"}, EntityType::PodListMetric{}},
      {EntityType::PodListWithMetricsOwnerReference{UID, "shop", app_web()}, EntityType::PodListMetric{}},
      {EntityType::PodListWithMetricsByLabels{"shop", app_web()}, EntityType::PodListMetric{}},
      {EntityType::Node{UID, "node-a"}, std::nullopt},
      {EntityType::PodList{}, std::nullopt},
      {EntityType::PodMetric{"web-1"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.to_string());
    const auto members = c.value.is_combined();
    ASSERT_EQ(members.has_value(), c.metrics.has_value());
    if (members) {
      EXPECT_EQ((*members)[0], c.value);
      EXPECT_EQ((*members)[1], *c.metrics);
    }
  }
}

TEST(EntityTypeTest, EventValueTakesTheKindOfTheApiResource) {
  struct Case {
    EntityType value;
    std::optional<EntityType> events;
  };
  const Case cases[] = {
      {EntityType::Pod{UID, "web-1", "default"}, EntityType::Event{"Pod", "web-1", "default"}},
      {EntityType::Node{UID, "node-a"}, EntityType::Event{"Node", "node-a", std::nullopt}},
      {EntityType::Namespace{"shop"}, EntityType::Event{"Namespace", "shop", std::nullopt}},
      {EntityType::CustomResourceDefinitionEntity{UID, "w1", "shop", "v1", "example.com", "Widget", false, ""},
       EntityType::Event{"Widget", "w1", "shop"}},
      {EntityType::JobListWithOwnerReference{UID, "batch"}, EntityType::Event{"Job", "", "batch"}},
      {EntityType::Event{"Pod", "web-1", "default"}, EntityType::Event{"Event", "web-1", "default"}},
      {EntityType::PodList{}, std::nullopt},
      {EntityType::NodeMetric{"node-a"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.to_string());
    EXPECT_EQ(c.value.to_event_type(), c.events);
  }
}

TEST(EntityIdTest, UuidTextsParseOnlyInTheHyphenatedForm) {
  EXPECT_EQ(boost::uuids::to_string(*entity::parse_uuid("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")), UID);
  for (const char* text : {"", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f",
                           "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f00", "0f1e2d3c+4b5a-6978-8796-a5b4c3d2e1f0",
                           "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(entity::parse_uuid(text).has_value());
  }
}

}  // namespace
