#include "background/entity/entity_type.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>
#include <utility>

#include <boost/uuid/nil_generator.hpp>
#include <fmt/format.h>

#include "background/entity/entity_id.h"
#include "background/entity/entity_type_shape.h"

namespace entity {
namespace {

using T = EntityType;

// Every shape template carries its own position; a misplaced alternative fails to compile.
template <std::size_t I>
consteval bool in_place() {
  using Alternative = std::variant_alternative_t<I, EntityType::Variant>;
  if constexpr (shape::is<shape::Unit, Alternative>) return std::is_same_v<Alternative, shape::Unit<I>>;
  if constexpr (shape::is<shape::ClusterObject, Alternative>) return std::is_same_v<Alternative, shape::ClusterObject<I>>;
  if constexpr (shape::is<shape::NamespacedObject, Alternative>)
    return std::is_same_v<Alternative, shape::NamespacedObject<I>>;
  if constexpr (shape::is<shape::SelectorObject, Alternative>)
    return std::is_same_v<Alternative, shape::SelectorObject<I>>;
  if constexpr (shape::is<shape::Named, Alternative>) return std::is_same_v<Alternative, shape::Named<I>>;
  return true;
}
template <std::size_t... I>
consteval bool all_in_place(std::index_sequence<I...>) {
  return (in_place<I>() && ...);
}
static_assert(EntityType::COUNT == 93);
static_assert(all_in_place(std::make_index_sequence<EntityType::COUNT>{}));
static_assert(std::is_same_v<std::variant_alternative_t<22, T::Variant>, T::PodListWithMetricsOnNode>);
static_assert(std::is_same_v<std::variant_alternative_t<23, T::Variant>, T::PodListWithMetricsOwnerReference>);
static_assert(std::is_same_v<std::variant_alternative_t<24, T::Variant>, T::PodListWithMetricsByLabels>);
static_assert(std::is_same_v<std::variant_alternative_t<34, T::Variant>, T::JobListWithOwnerReference>);
static_assert(std::is_same_v<std::variant_alternative_t<81, T::Variant>, T::CustomResourceDefinitionEntityList>);
static_assert(std::is_same_v<std::variant_alternative_t<82, T::Variant>, T::CustomResourceDefinitionEntity>);
static_assert(std::is_same_v<std::variant_alternative_t<83, T::Variant>, T::CustomResourceDefinitionGroup>);
static_assert(std::is_same_v<std::variant_alternative_t<92, T::Variant>, T::Event>);

// Display names by position; the custom-resource list and the API group are named by their payload.
constexpr std::array<std::string_view, EntityType::COUNT> NAMES = {
    "Cluster",                          // 0
    "Workload",                         // 1
    "Configuration",                    // 2
    "Networking",                       // 3
    "Storage",                          // 4
    "Administration",                   // 5
    "Access Control",                   // 6
    "Nodes",                            // 7
    "Nodes",                            // 8
    "Node",                             // 9
    "Node",                             // 10
    "Node Metric",                      // 11
    "Node Metric",                      // 12
    "unknown",                          // 13 Lease
    "Namespaces",                       // 14
    "Namespace",                        // 15
    "Pods",                             // 16
    "Pod",                              // 17
    "Pod",                              // 18
    "Pod Metric",                       // 19
    "Pod Metric",                       // 20
    "Pods",                             // 21
    "Pods",                             // 22
    "Pods",                             // 23
    "Pods",                             // 24
    "Deployments",                      // 25
    "Deployment",                       // 26
    "Replica Sets",                     // 27
    "Replica Set",                      // 28
    "Daemon Sets",                      // 29
    "Daemon Set",                       // 30
    "Stateful Sets",                    // 31
    "Stateful Set",                     // 32
    "Jobs",                             // 33
    "Jobs",                             // 34
    "Job",                              // 35
    "Cron Jobs",                        // 36
    "Cron Job",                         // 37
    "Replication Controller",           // 38
    "Config Maps",                      // 39
    "Config Map",                       // 40
    "Secrets",                          // 41
    "Secret",                           // 42
    "Resource Quotas",                  // 43
    "Resource Quota",                   // 44
    "Limit Ranges",                     // 45
    "Limit Range",                      // 46
    "unknown",                          // 47 HorizontalPodAutoscalerList
    "Pod Disruption Budgets",           // 48
    "Pod Disruption Budget",            // 49
    "Services",                         // 50
    "Service",                          // 51
    "Endpoint Slices",                  // 52
    "unknown",                          // 53 EndpointList
    "Endpoint Slice",                   // 54
    "Ingresses",                        // 55
    "Ingress",                          // 56
    "Ingress Classes",                  // 57
    "Ingress Class",                    // 58
    "Network Policies",                 // 59
    "Network Policy",                   // 60
    "Persistent Volumes",               // 61
    "Persistent Volume",                // 62
    "Persistent Volume Claims",         // 63
    "Persistent Volume Claim",          // 64
    "Volume Attachment",                // 65
    "Storage Classes",                  // 66
    "Storage Class",                    // 67
    "CSIDriver",                        // 68
    "CSINode",                          // 69
    "Service Accounts",                 // 70
    "Service Account",                  // 71
    "Roles",                            // 72
    "Role",                             // 73
    "Role Bindings",                    // 74
    "Role Binding",                     // 75
    "Cluster Roles",                    // 76
    "Cluster Role",                     // 77
    "Cluster Role Bindings",            // 78
    "Cluster Role Binding",             // 79
    "Custom Resource Definitions",      // 80
    "",                                 // 81 its kind
    "Custom Resource Definition",       // 82
    "",                                 // 83 its group
    "Priority Classes",                 // 84
    "Priority Class",                   // 85
    "Runtime Classes",                  // 86
    "Runtime Class",                    // 87
    "Mutating Webhook Configurations",  // 88
    "Mutating Webhook Configuration",   // 89
    "Validating Webhook Configurations",  // 90
    "Validating Webhook Configuration",   // 91
    "Event",                              // 92
};

// Positions whose objects are cluster-scoped (the custom-resource values answer by their flag).
constexpr std::array<std::size_t, 31> CLUSTER_SCOPED = {7,  8,  9,  10, 11, 12, 14, 15, 22, 57, 58,
                                                        61, 62, 65, 66, 67, 68, 69, 76, 77, 78, 79,
                                                        80, 84, 85, 86, 87, 88, 89, 90, 91};

boost::uuids::uuid uuid_or_nil(const std::string& text) {
  return parse_uuid(text).value_or(boost::uuids::nil_uuid());
}

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

void hash_combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

struct Hasher {
  std::size_t seed;

  void add(const std::string& text) { hash_combine(seed, std::hash<std::string>{}(text)); }
  void add(bool flag) { hash_combine(seed, flag ? 1 : 2); }
  template <typename V>
  void add(const std::optional<V>& value) {
    add(value.has_value());
    if (value) add(*value);
  }
  void add(const std::vector<std::string>& texts) {
    hash_combine(seed, texts.size());
    for (const auto& text : texts) add(text);
  }
  void add(const std::map<std::string, std::string>& labels) {
    hash_combine(seed, labels.size());
    for (const auto& [key, value] : labels) {
      add(key);
      add(value);
    }
  }
  void add(const std::vector<LabelSelectorRequirement>& requirements) {
    hash_combine(seed, requirements.size());
    for (const auto& requirement : requirements) {
      add(requirement.key);
      add(requirement.operator_);
      add(requirement.values);
    }
  }
  void add(const LabelSelector& selector) {
    add(selector.match_labels);
    add(selector.match_expressions);
  }
};

}  // namespace

std::string EntityType::name() const {
  if (const auto* list = get_if<CustomResourceDefinitionEntityList>()) return list->kind;
  if (const auto* group = get_if<CustomResourceDefinitionGroup>()) return group->group;
  return std::string(NAMES[index()]);
}

std::string EntityType::to_string() const {
  const auto id = extract_id();
  if (!id) return name();
  return fmt::format("{} {} / {}", name(), id->namespace_, id->name);
}

bool EntityType::is_cluster() const {
  if (const auto* list = get_if<CustomResourceDefinitionEntityList>()) return list->cluster_wide;
  if (const auto* resource = get_if<CustomResourceDefinitionEntity>()) return resource->cluster_wide;
  return std::ranges::find(CLUSTER_SCOPED, index()) != CLUSTER_SCOPED.end();
}

bool EntityType::is_watched_cluster_wide() const {
  if (const auto* events = get_if<Event>()) return !events->namespace_;
  return is_cluster();
}

std::optional<EntityId> EntityType::extract_id() const {
  return std::visit(
      Overloaded{
          [](const auto& value) -> std::optional<EntityId> {
            using V = std::remove_cvref_t<decltype(value)>;
            if constexpr (shape::is<shape::ClusterObject, V>) {
              return EntityId{value.name, uuid_or_nil(value.uid), ""};
            } else if constexpr (shape::is_object<V>) {
              return EntityId{value.name, uuid_or_nil(value.uid), value.namespace_};
            } else {
              return std::nullopt;
            }
          },
          [](const CustomResourceDefinitionEntity& value) -> std::optional<EntityId> {
            return EntityId{value.name, uuid_or_nil(value.id), value.namespace_};
          },
          [](const Namespace& value) -> std::optional<EntityId> {
            return EntityId{value.name, boost::uuids::nil_uuid(), ""};
          },
          [](const Event& value) -> std::optional<EntityId> {
            return EntityId{value.name, boost::uuids::nil_uuid(), value.namespace_.value_or("")};
          },
          [](const PodListWithMetricsOwnerReference& value) -> std::optional<EntityId> {
            return EntityId{"", boost::uuids::nil_uuid(), value.namespace_};
          },
          [](const PodListWithMetricsByLabels& value) -> std::optional<EntityId> {
            return EntityId{"", boost::uuids::nil_uuid(), value.namespace_};
          },
          [](const JobListWithOwnerReference& value) -> std::optional<EntityId> {
            return EntityId{"", boost::uuids::nil_uuid(), value.namespace_};
          },
      },
      value_);
}

std::optional<std::array<EntityType, 2>> EntityType::is_combined() const {
  using Pair = std::array<EntityType, 2>;
  if (is<NodeListWithMetrics>()) return Pair{*this, NodeListMetric{}};
  if (const auto* node = get_if<NodeWithMetric>()) return Pair{*this, NodeMetric{node->name}};
  if (const auto* pod = get_if<PodWithMetric>()) return Pair{*this, PodMetric{pod->name}};
  if (is<PodListWithMetrics>() || is<PodListWithMetricsOnNode>() || is<PodListWithMetricsOwnerReference>() ||
      is<PodListWithMetricsByLabels>()) {
    return Pair{*this, PodListMetric{}};
  }
  return std::nullopt;
}

std::optional<EntityType> EntityType::to_event_type() const {
  auto id = extract_id();
  if (!id) return std::nullopt;
  std::optional<std::string> namespace_;
  if (!id->namespace_.empty()) namespace_ = std::move(id->namespace_);
  return Event{kube_api_resource().kind, std::move(id->name), std::move(namespace_)};
}

EntityType::EntityType(const EntityType&) = default;
EntityType::EntityType(EntityType&&) noexcept = default;
EntityType& EntityType::operator=(const EntityType&) = default;
EntityType& EntityType::operator=(EntityType&&) noexcept = default;
EntityType::~EntityType() = default;
bool operator==(const EntityType& a, const EntityType& b) { return a.value_ == b.value_; }

}  // namespace entity

std::size_t std::hash<entity::EntityType>::operator()(const entity::EntityType& value) const noexcept {
  entity::Hasher hasher{value.index()};
  std::visit(
      [&hasher](const auto& payload) {
        using V = std::remove_cvref_t<decltype(payload)>;
        using E = entity::EntityType;
        if constexpr (entity::shape::is<entity::shape::ClusterObject, V>) {
          hasher.add(payload.uid);
          hasher.add(payload.name);
        } else if constexpr (entity::shape::is<entity::shape::NamespacedObject, V>) {
          hasher.add(payload.uid);
          hasher.add(payload.name);
          hasher.add(payload.namespace_);
        } else if constexpr (entity::shape::is<entity::shape::SelectorObject, V>) {
          hasher.add(payload.uid);
          hasher.add(payload.name);
          hasher.add(payload.namespace_);
          hasher.add(payload.selector);
        } else if constexpr (entity::shape::is<entity::shape::Named, V>) {
          hasher.add(payload.name);
        } else if constexpr (std::is_same_v<V, E::PodListWithMetricsOnNode>) {
          hasher.add(payload.node_name);
        } else if constexpr (std::is_same_v<V, E::PodListWithMetricsOwnerReference>) {
          hasher.add(payload.owner_uid);
          hasher.add(payload.namespace_);
          hasher.add(payload.selector);
        } else if constexpr (std::is_same_v<V, E::PodListWithMetricsByLabels>) {
          hasher.add(payload.namespace_);
          hasher.add(payload.selector);
        } else if constexpr (std::is_same_v<V, E::JobListWithOwnerReference>) {
          hasher.add(payload.owner_uid);
          hasher.add(payload.namespace_);
        } else if constexpr (std::is_same_v<V, E::CustomResourceDefinitionEntityList>) {
          hasher.add(payload.version);
          hasher.add(payload.group);
          hasher.add(payload.kind);
          hasher.add(payload.cluster_wide);
          hasher.add(payload.plural);
        } else if constexpr (std::is_same_v<V, E::CustomResourceDefinitionEntity>) {
          hasher.add(payload.id);
          hasher.add(payload.name);
          hasher.add(payload.namespace_);
          hasher.add(payload.version);
          hasher.add(payload.group);
          hasher.add(payload.kind);
          hasher.add(payload.cluster_wide);
          hasher.add(payload.plural);
        } else if constexpr (std::is_same_v<V, E::CustomResourceDefinitionGroup>) {
          hasher.add(payload.group);
        } else if constexpr (std::is_same_v<V, E::Event>) {
          hasher.add(payload.kind);
          hasher.add(payload.name);
          hasher.add(payload.namespace_);
        } else {
          static_assert(entity::shape::is<entity::shape::Unit, V>, "every payload field takes part in the hash");
        }
      },
      value.variant());
  return hasher.seed;
}

fmt::format_context::iterator fmt::formatter<entity::EntityType>::format(const entity::EntityType& value,
                                                                         fmt::format_context& ctx) const {
  return fmt::formatter<fmt::string_view>::format(value.to_string(), ctx);
}
