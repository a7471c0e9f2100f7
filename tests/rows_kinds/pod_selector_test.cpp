// The pod selector that the targets of workloads and services carry: a selector that does not read
// selects nothing, whatever part of it fails, in every kind whose page lists the pods it selects.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/label_selector.h"
#include "support.h"

namespace {

using entity::EntityType;
using entity::LabelSelector;

struct Kind {
  const char* api_version;
  const char* kind;
  EntityType view;
};

const Kind KINDS[] = {
    {"apps/v1", "Deployment", EntityType::DeploymentList{}},   {"apps/v1", "ReplicaSet", EntityType::ReplicaSetList{}},
    {"apps/v1", "DaemonSet", EntityType::DaemonSetList{}},     {"apps/v1", "StatefulSet", EntityType::StatefulSetList{}},
    {"batch/v1", "Job", EntityType::JobList{}},                {"v1", "Service", EntityType::ServiceList{}},
};

// The object with `selector` as its spec.selector.
std::string object_json(const Kind& kind, std::string_view selector) {
  return fmt::format(
      R"({{"apiVersion":"{}","kind":"{}","metadata":{{"name":"x","namespace":"shop","uid":"u-x"}},)"
      R"("spec":{{"selector":{}}}}})",
      kind.api_version, kind.kind, selector);
}

// The selector that the value opening the object carries; what stands in for the object when its
// reading refuses it, as its row opens it.
std::optional<entity::PodSelector> target_selector(const Kind& kind, std::string_view selector) {
  const auto object = kube::Object::parse(object_json(kind, selector));
  if (!object) return std::nullopt;
  auto converted = kind.view.convert(object->value());
  std::optional<entity::Entity> entity;
  if (converted) {
    entity = std::move(*converted);
  } else if (converted.error().unreadable) {
    entity = std::move(converted.error().unreadable);
  }
  if (!entity) return std::nullopt;
  const auto target = EntityType::from(*entity);
  return std::visit(
      [](const auto& value) -> std::optional<entity::PodSelector> {
        if constexpr (requires { value.selector; }) return value.selector;
        return std::nullopt;
      },
      target.variant());
}

TEST(PodSelectors, ASelectorThatDoesNotReadSelectsNothing) {
  const char* workload_selectors[] = {
      R"({"matchLabels":{"app":5}})",
      R"({"matchLabels":{"app":"web","tier":true}})",
      R"({"matchLabels":"app=web"})",
      R"({"matchLabels":{"app":"web"},"matchExpressions":{"key":"tier","operator":"Exists"}})",
      R"({"matchExpressions":[{"key":"tier","operator":"NotIn","values":["db",5]}]})",
      R"({"matchExpressions":[{"key":"tier","operator":"NotIn","values":"db"}]})",
      R"({"matchExpressions":[{"key":7,"operator":"Exists"}]})",
      R"({"matchExpressions":[{"key":"tier","operator":["Exists"]}]})",
      R"({"matchExpressions":["tier"]})",
      R"("app=web")",
  };
  const char* service_selectors[] = {
      R"({"app":5})",
      R"({"app":"web","tier":{"name":"front"}})",
      R"("app=web")",
  };
  for (const auto& kind : KINDS) {
    SCOPED_TRACE(kind.kind);
    const bool service = std::string_view(kind.kind) == "Service";
    std::vector<const char*> selectors(std::begin(workload_selectors), std::end(workload_selectors));
    if (service) selectors.assign(std::begin(service_selectors), std::end(service_selectors));
    for (const auto* selector : selectors) {
      SCOPED_TRACE(selector);
      const auto read = target_selector(kind, selector);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, std::nullopt);
      EXPECT_EQ(entity::selector_text(*read), entity::SELECT_NOTHING);
    }
  }
}

// What still reads is taken as the API server takes it: null is absent, or the empty text.
TEST(PodSelectors, NullPartsReadAsTheServerReadsThem) {
  struct Case {
    const char* selector;
    const char* text;
  };
  const Case cases[] = {
      {R"({"matchLabels":{"app":"web","tier":null}})", "app=web,tier="},
      {R"({"matchLabels":null,"matchExpressions":[{"key":"app","operator":"Exists","values":null}]})", "app"},
      {R"({"matchLabels":{"app":"web"},"matchExpressions":null})", "app=web"},
  };
  for (const auto& kind : KINDS) {
    if (std::string_view(kind.kind) == "Service") continue;
    SCOPED_TRACE(kind.kind);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.selector);
      const auto read = target_selector(kind, c.selector);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(entity::selector_text(*read), c.text);
    }
  }
  const auto service = target_selector(KINDS[5], R"({"app":"web","tier":null})");
  ASSERT_TRUE(service.has_value());
  EXPECT_EQ(entity::selector_text(*service), "app=web,tier=");
}

}  // namespace
