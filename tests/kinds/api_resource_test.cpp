#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "background/entity/entity_type.h"

namespace {

using entity::EntityType;
using entity::LabelSelector;
using entity::LabelSelectorRequirement;
using entity::SELECT_NOTHING;

constexpr const char* UID = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

template <std::size_t... I>
std::vector<EntityType> every_alternative(std::index_sequence<I...>) {
  return {EntityType(std::variant_alternative_t<I, EntityType::Variant>{})...};
}

TEST(ApiResourceTest, PluralRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"Widget", "widgets"},   {"Policy", "policies"},    {"Gateway", "gateways"},
      {"Box", "boxes"},        {"Match", "matches"},      {"Mesh", "meshes"},
      {"Quiz", "quizes"},      {"Y", "ys"},               {"Endpoints", "endpoints"},
      {"EndpointSlices", "endpointslices"},                {"NodeMetrics", "nodes"},
      {"PodMetrics", "pods"},  {"Ingress", "ingresses"},  {"NetworkPolicy", "networkpolicies"},
      {"dummy", "dummies"},    {"", "s"},                 {"Straße", "straßes"},
  };
  for (const auto& [kind, plural] : cases) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(entity::plural_of(kind), plural);
  }
}

TEST(ApiResourceTest, ResourcesOfSpecialValues) {
  struct Case {
    EntityType value;
    entity::ApiResource resource;
  };
  const Case cases[] = {
      {EntityType::NodeListWithMetrics{}, {"", "v1", "v1", "Node", "nodes"}},
      {EntityType::NodeListMetric{}, {"metrics.k8s.io", "v1beta1", "metrics.k8s.io/v1beta1", "node", "nodes"}},
      {EntityType::PodMetric{"web-1"}, {"metrics.k8s.io", "v1beta1", "metrics.k8s.io/v1beta1", "pod", "pods"}},
      {EntityType::PodListWithMetricsOnNode{"node-a"}, {"", "v1", "v1", "Pod", "pods"}},
      {EntityType::JobListWithOwnerReference{UID, "batch"}, {"batch", "v1", "batch/v1", "Job", "jobs"}},
      {EntityType::PodDisruptionBudget{UID, "pdb", "shop"},
       {"policy", "v1", "policy/v1", "PodDisruptionBudget", "poddisruptionbudgets"}},
      {EntityType::EndpointSlicesList{},
       {"discovery.k8s.io", "v1", "discovery.k8s.io/v1", "EndpointSlice", "endpointslices"}},
      {EntityType::Event{"Pod", "web-1", "default"}, {"", "v1", "v1", "Event", "events"}},
      {EntityType::CustomResourceDefinitionEntityList{"v1alpha1", "example.com", "Widget", false, ""},
       {"example.com", "v1alpha1", "example.com/v1alpha1", "Widget", "widgets"}},
      // The definition's own plural wins over the guess.
      {EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Quiz", false, "quizzes"},
       {"example.com", "v1", "example.com/v1", "Quiz", "quizzes"}},
      {EntityType::CustomResourceDefinitionEntity{UID, "q1", "shop", "v1", "example.com", "Quiz", false, "quizzes"},
       {"example.com", "v1", "example.com/v1", "Quiz", "quizzes"}},
      {EntityType::Cluster{}, {"", "v1", "v1", "dummy", "dummies"}},
      {EntityType::EndpointList{}, {"", "v1", "v1", "dummy", "dummies"}},
      {EntityType::CustomResourceDefinitionGroup{"example.com"}, {"", "v1", "v1", "dummy", "dummies"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.to_string());
    EXPECT_EQ(c.value.kube_api_resource(), c.resource);
  }
}

TEST(ApiResourceTest, EveryValueHasAConsistentResourceAndTheFixedWatchSettings) {
  for (const auto& value : every_alternative(std::make_index_sequence<EntityType::COUNT>{})) {
    SCOPED_TRACE(value.index());
    const auto resource = value.kube_api_resource();
    EXPECT_EQ(resource.api_version, resource.group.empty() ? resource.version : resource.group + "/" + resource.version);
    EXPECT_EQ(resource.plural, entity::plural_of(resource.kind));
    const auto config = value.watcher_config();
    EXPECT_EQ(config.page_size, 500u);
    EXPECT_TRUE(config.bookmarks);
    const bool metrics_poll = value.is<EntityType::NodeListMetric>() || value.is<EntityType::PodMetric>();
    EXPECT_EQ(config.timeout, metrics_poll ? std::optional<std::uint32_t>(30) : std::nullopt);
  }
}

TEST(WatcherConfigTest, SelectorsOfValues) {
  const LabelSelector app_web{std::map<std::string, std::string>{{"app", "web"}}, std::nullopt};
  struct Case {
    EntityType value;
    std::optional<std::string> field;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {EntityType::NamespaceList{}, std::nullopt, std::nullopt},
      {EntityType::Namespace{"shop"}, "metadata.name=shop", std::nullopt},
      {EntityType::Node{UID, "node-a"}, "metadata.name=node-a", std::nullopt},
      {EntityType::NodeMetric{"node-a"}, "metadata.name=node-a", std::nullopt},
      {EntityType::PodMetric{"web-1"}, std::nullopt, std::nullopt},
      {EntityType::PodListMetric{}, std::nullopt, std::nullopt},
      {EntityType::StatefulSet{UID, "db", "shop", app_web}, "metadata.name=db", std::nullopt},
      {EntityType::ResourceQuota{UID, "quota", "shop"}, "metadata.name=quota", std::nullopt},
      {EntityType::LimitRange{UID, "limits", "shop"}, "metadata.name=limits", std::nullopt},
      {EntityType::PodDisruptionBudget{UID, "pdb", "shop"}, "metadata.name=pdb", std::nullopt},
      {EntityType::CustomResourceDefinitionEntity{UID, "w1", "shop", "v1", "example.com", "Widget", false, ""},
       "metadata.name=w1", std::nullopt},
      {EntityType::PodListWithMetricsOnNode{"node-a"}, "spec.nodeName=node-a", std::nullopt},
      {EntityType::Event{"Pod", "web-1", "default"}, "involvedObject.kind=Pod,involvedObject.name=web-1",
       std::nullopt},
      // Read from every namespace: only the events that name no namespace for their object.
      {EntityType::Event{"Node", "node-a", std::nullopt},
       "involvedObject.kind=Node,involvedObject.name=node-a,involvedObject.namespace=", std::nullopt},
      {EntityType::PodListWithMetricsByLabels{"shop", app_web}, std::nullopt, "app=web"},
      {EntityType::PodListWithMetricsOwnerReference{UID, "shop", LabelSelector{}}, std::nullopt, ""},
      {EntityType::PodListWithMetricsOwnerReference{UID, "shop", std::nullopt}, std::nullopt, SELECT_NOTHING},
      {EntityType::JobListWithOwnerReference{UID, "batch"}, std::nullopt, std::nullopt},
      // Names are escaped, never able to add a requirement of their own.
      {EntityType::Namespace{"a,metadata.namespace=b"}, "metadata.name=a\\,metadata.namespace\\=b", std::nullopt},
      {EntityType::Event{"Pod", "x\\,y", std::nullopt},
       "involvedObject.kind=Pod,involvedObject.name=x\\\\\\,y,involvedObject.namespace=", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.to_string());
    const auto config = c.value.watcher_config();
    EXPECT_EQ(config.field_selector, c.field);
    EXPECT_EQ(config.label_selector, c.label);
  }
}

TEST(LabelSelectorTest, TextInTheApiServersGrammar) {
  using Labels = std::map<std::string, std::string>;
  using Requirements = std::vector<LabelSelectorRequirement>;
  using Values = std::vector<std::string>;
  struct Case {
    const char* what;
    entity::PodSelector selector;
    std::string text;
  };
  const Case cases[] = {
      {"labels then requirements",
       LabelSelector{Labels{{"tier", "db"}, {"app", "web"}}, Requirements{{"env", "In", Values{"a", "b"}}}},
       "app=web,tier=db,env in (a,b)"},
      {"every operator",
       LabelSelector{std::nullopt, Requirements{{"env", "NotIn", Values{"dev"}},
                                                {"app.kubernetes.io/name", "Exists", std::nullopt},
                                                {"canary", "DoesNotExist", Values{}}}},
       "env notin (dev),app.kubernetes.io/name,!canary"},
      {"empty value", LabelSelector{Labels{{"role", ""}}, std::nullopt}, "role="},
      {"empty map", LabelSelector{Labels{}, std::nullopt}, ""},
      {"empty selector", LabelSelector{}, ""},
      {"null selector", std::nullopt, SELECT_NOTHING},
      {"unknown operator", LabelSelector{std::nullopt, Requirements{{"env", "Gt", Values{"1"}}}}, SELECT_NOTHING},
      {"in without values", LabelSelector{std::nullopt, Requirements{{"env", "In", std::nullopt}}}, SELECT_NOTHING},
      {"exists with values", LabelSelector{std::nullopt, Requirements{{"env", "Exists", Values{"a"}}}},
       SELECT_NOTHING},
      {"comma in a value", LabelSelector{Labels{{"app", "web,tier!=db"}}, std::nullopt}, SELECT_NOTHING},
      {"blank in a key", LabelSelector{Labels{{"app name", "web"}}, std::nullopt}, SELECT_NOTHING},
      {"parenthesis in a set value", LabelSelector{std::nullopt, Requirements{{"env", "In", Values{"a)", "b"}}}},
       SELECT_NOTHING},
      {"empty key prefix", LabelSelector{Labels{{"/app", "web"}}, std::nullopt}, SELECT_NOTHING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(entity::selector_text(c.selector), c.text);
  }
}

}  // namespace
