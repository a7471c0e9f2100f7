#pragma once

// EntityType: what a view shows. Every sidebar entry, tab, hyperlink, row set and watch is
// keyed by one value: a navigation group, the list of a kind, one object with its identity,
// a filtered pod or job list, a metrics stream, custom resources, or the events of an object.
//
// The alternatives of the variant keep a fixed order; their position (EntityType::index) is
// quoted across the program, so new alternatives never go in between.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/core.h>

#include "background/entity/api_resource.h"
#include "background/entity/label_selector.h"
#include "background/entity/watcher_config.h"

namespace kube {
class Value;              // kube/object_value.h
struct ObjectReference;   // kube/object_fields.h
}

namespace entity {

struct EntityId;  // background/entity/entity_id.h
class Entity;     // background/entity/entity.h
struct SkipConvertError;
struct ObjectMetaOwnerReference;  // background/entity/navigation_target.h

// Payload shapes shared by many alternatives. The index makes each alternative its own type
// and equals its position in EntityType's variant.
namespace shape {

template <std::size_t I>
struct Unit {
  bool operator==(const Unit&) const = default;
};

// One cluster-scoped object.
template <std::size_t I>
struct ClusterObject {
  std::string uid;  // metadata.uid as text
  std::string name;
  bool operator==(const ClusterObject&) const = default;
};

// One namespaced object.
template <std::size_t I>
struct NamespacedObject {
  std::string uid;
  std::string name;
  std::string namespace_;
  bool operator==(const NamespacedObject&) const = default;
};

// One workload or service, with the selector of its pods.
template <std::size_t I>
struct SelectorObject {
  std::string uid;
  std::string name;
  std::string namespace_;
  PodSelector selector;
  bool operator==(const SelectorObject&) const = default;
};

// One value named by a single text (a node's or pod's metrics, a namespace).
template <std::size_t I>
struct Named {
  std::string name;
  bool operator==(const Named&) const = default;
};

}  // namespace shape

namespace detail {
template <typename T, typename V>
struct is_variant_member : std::false_type {};
template <typename T, typename... Ts>
struct is_variant_member<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
}  // namespace detail

class EntityType {
 public:
  using Cluster = shape::Unit<0>;
  using Workload = shape::Unit<1>;
  using Configuration = shape::Unit<2>;
  using Networking = shape::Unit<3>;
  using Storage = shape::Unit<4>;
  using Administration = shape::Unit<5>;
  using AccessControl = shape::Unit<6>;
  using NodeList = shape::Unit<7>;
  using NodeListWithMetrics = shape::Unit<8>;
  using Node = shape::ClusterObject<9>;
  using NodeWithMetric = shape::ClusterObject<10>;
  using NodeListMetric = shape::Unit<11>;
  using NodeMetric = shape::Named<12>;
  using Lease = shape::Unit<13>;
  using NamespaceList = shape::Unit<14>;
  using Namespace = shape::Named<15>;
  using PodList = shape::Unit<16>;
  using Pod = shape::NamespacedObject<17>;
  using PodWithMetric = shape::NamespacedObject<18>;
  using PodListMetric = shape::Unit<19>;
  using PodMetric = shape::Named<20>;
  using PodListWithMetrics = shape::Unit<21>;
  // The pods of one node, in every namespace.
  struct PodListWithMetricsOnNode {
    std::string node_name;
    bool operator==(const PodListWithMetricsOnNode&) const = default;
  };
  // The pods of one owner.
  struct PodListWithMetricsOwnerReference {
    std::string owner_uid;
    std::string namespace_;
    PodSelector selector;
    bool operator==(const PodListWithMetricsOwnerReference&) const = default;
  };
  struct PodListWithMetricsByLabels {
    std::string namespace_;
    PodSelector selector;
    bool operator==(const PodListWithMetricsByLabels&) const = default;
  };
  using DeploymentList = shape::Unit<25>;
  using Deployment = shape::SelectorObject<26>;
  using ReplicaSetList = shape::Unit<27>;
  using ReplicaSet = shape::SelectorObject<28>;
  using DaemonSetList = shape::Unit<29>;
  using DaemonSet = shape::SelectorObject<30>;
  using StatefulSetList = shape::Unit<31>;
  using StatefulSet = shape::SelectorObject<32>;
  using JobList = shape::Unit<33>;
  // The jobs that one owner (a cron job) owns.
  struct JobListWithOwnerReference {
    std::string owner_uid;
    std::string namespace_;
    bool operator==(const JobListWithOwnerReference&) const = default;
  };
  using Job = shape::SelectorObject<35>;
  using CronJobList = shape::Unit<36>;
  using CronJob = shape::NamespacedObject<37>;
  using ReplicationControllerList = shape::Unit<38>;
  using ConfigMapList = shape::Unit<39>;
  using ConfigMap = shape::NamespacedObject<40>;
  using SecretList = shape::Unit<41>;
  using Secret = shape::NamespacedObject<42>;
  using ResourceQuotaList = shape::Unit<43>;
  using ResourceQuota = shape::NamespacedObject<44>;
  using LimitRangeList = shape::Unit<45>;
  using LimitRange = shape::NamespacedObject<46>;
  using HorizontalPodAutoscalerList = shape::Unit<47>;
  using PodDisruptionBudgetList = shape::Unit<48>;
  using PodDisruptionBudget = shape::NamespacedObject<49>;
  using ServiceList = shape::Unit<50>;
  using Service = shape::SelectorObject<51>;
  using EndpointSlicesList = shape::Unit<52>;
  using EndpointList = shape::Unit<53>;
  using EndpointSlice = shape::NamespacedObject<54>;
  using IngressList = shape::Unit<55>;
  using Ingress = shape::NamespacedObject<56>;
  using IngressClassList = shape::Unit<57>;
  using IngressClass = shape::ClusterObject<58>;
  using NetworkPolicyList = shape::Unit<59>;
  using NetworkPolicy = shape::NamespacedObject<60>;
  using PersistentVolumeList = shape::Unit<61>;
  using PersistentVolume = shape::ClusterObject<62>;
  using PersistentVolumeClaimList = shape::Unit<63>;
  using PersistentVolumeClaim = shape::NamespacedObject<64>;
  using VolumeAttachmentList = shape::Unit<65>;
  using StorageClassList = shape::Unit<66>;
  using StorageClass = shape::ClusterObject<67>;
  using CSIDriverList = shape::Unit<68>;
  using CSINodeList = shape::Unit<69>;
  using ServiceAccountList = shape::Unit<70>;
  using ServiceAccount = shape::NamespacedObject<71>;
  using RoleList = shape::Unit<72>;
  using Role = shape::NamespacedObject<73>;
  using RoleBindingList = shape::Unit<74>;
  using RoleBinding = shape::NamespacedObject<75>;
  using ClusterRoleList = shape::Unit<76>;
  using ClusterRole = shape::ClusterObject<77>;
  using ClusterRoleBindingList = shape::Unit<78>;
  using ClusterRoleBinding = shape::ClusterObject<79>;
  using CustomResourceDefinitionList = shape::Unit<80>;
  // The custom resources of one definition at one version. `plural` is the definition's
  // spec.names.plural; when empty the plural is guessed from the kind.
  struct CustomResourceDefinitionEntityList {
    std::string version;
    std::string group;
    std::string kind;
    bool cluster_wide = false;
    std::string plural;
    bool operator==(const CustomResourceDefinitionEntityList&) const = default;
  };
  // One custom resource.
  struct CustomResourceDefinitionEntity {
    std::string id;  // metadata.uid as text
    std::string name;
    std::string namespace_;
    std::string version;
    std::string group;
    std::string kind;
    bool cluster_wide = false;
    std::string plural;  // as in CustomResourceDefinitionEntityList
    bool operator==(const CustomResourceDefinitionEntity&) const = default;
  };
  // The sidebar group of one API group's definitions.
  struct CustomResourceDefinitionGroup {
    std::string group;
    bool operator==(const CustomResourceDefinitionGroup&) const = default;
  };
  using PriorityClassList = shape::Unit<84>;
  using PriorityClass = shape::ClusterObject<85>;
  using RuntimeClassList = shape::Unit<86>;
  using RuntimeClass = shape::ClusterObject<87>;
  using MutatingWebhookConfigurationList = shape::Unit<88>;
  using MutatingWebhookConfiguration = shape::ClusterObject<89>;
  using ValidatingWebhookConfigurationList = shape::Unit<90>;
  using ValidatingWebhookConfiguration = shape::ClusterObject<91>;
  // The events of one object. An absent namespace is not the same as an empty one.
  struct Event {
    std::string kind;
    std::string name;
    std::optional<std::string> namespace_;
    bool operator==(const Event&) const = default;
  };

  using Variant = std::variant<
      Cluster, Workload, Configuration, Networking, Storage, Administration, AccessControl, NodeList,
      NodeListWithMetrics, Node, NodeWithMetric, NodeListMetric, NodeMetric, Lease, NamespaceList, Namespace,
      PodList, Pod, PodWithMetric, PodListMetric, PodMetric, PodListWithMetrics, PodListWithMetricsOnNode,
      PodListWithMetricsOwnerReference, PodListWithMetricsByLabels, DeploymentList, Deployment, ReplicaSetList,
      ReplicaSet, DaemonSetList, DaemonSet, StatefulSetList, StatefulSet, JobList, JobListWithOwnerReference, Job,
      CronJobList, CronJob, ReplicationControllerList, ConfigMapList, ConfigMap, SecretList, Secret,
      ResourceQuotaList, ResourceQuota, LimitRangeList, LimitRange, HorizontalPodAutoscalerList,
      PodDisruptionBudgetList, PodDisruptionBudget, ServiceList, Service, EndpointSlicesList, EndpointList,
      EndpointSlice, IngressList, Ingress, IngressClassList, IngressClass, NetworkPolicyList, NetworkPolicy,
      PersistentVolumeList, PersistentVolume, PersistentVolumeClaimList, PersistentVolumeClaim,
      VolumeAttachmentList, StorageClassList, StorageClass, CSIDriverList, CSINodeList, ServiceAccountList,
      ServiceAccount, RoleList, Role, RoleBindingList, RoleBinding, ClusterRoleList, ClusterRole,
      ClusterRoleBindingList, ClusterRoleBinding, CustomResourceDefinitionList, CustomResourceDefinitionEntityList,
      CustomResourceDefinitionEntity, CustomResourceDefinitionGroup, PriorityClassList, PriorityClass,
      RuntimeClassList, RuntimeClass, MutatingWebhookConfigurationList, MutatingWebhookConfiguration,
      ValidatingWebhookConfigurationList, ValidatingWebhookConfiguration, Event>;

  static constexpr std::size_t COUNT = std::variant_size_v<Variant>;

  template <typename T>
  static constexpr bool is_alternative = detail::is_variant_member<T, Variant>::value;

  // Any alternative converts: EntityType t = EntityType::Pod{uid, name, ns};
  template <typename T>
    requires is_alternative<std::remove_cvref_t<T>>
  EntityType(T&& value)  // NOLINT(google-explicit-constructor)
      : value_(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(value)) {}

  // Out of line: copying, moving, destroying and comparing a variant of this many alternatives costs
  // every unit that would instantiate them seconds of compile time (entity_type.cpp).
  EntityType(const EntityType&);
  EntityType(EntityType&&) noexcept;
  EntityType& operator=(const EntityType&);
  EntityType& operator=(EntityType&&) noexcept;
  ~EntityType();

  // Position of the alternative (0 to COUNT - 1).
  std::size_t index() const noexcept { return value_.index(); }
  const Variant& variant() const noexcept { return value_; }

  template <typename T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value_);
  }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&value_);
  }

  // Display name ("Pods", "Replica Set", the kind of a custom resource list …).
  std::string name() const;
  // Display text for logs: the name, or for a value with identity
  // name + " " + namespace + " / " + object name.
  std::string to_string() const;
  // True when the value's objects are cluster-scoped.
  bool is_cluster() const;
  // True when the value's objects are read from every namespace at once: those of a cluster-scoped
  // kind, and the events of a cluster-scoped object, which recorders store in a namespace of their
  // choosing ("default", or kube-system for the newer API) without naming one for the object.
  bool is_watched_cluster_wide() const;
  // Identity of a value that names one object or a namespace-scoped filtered list.
  std::optional<EntityId> extract_id() const;
  // For a value with metrics: the value itself, then its metrics stream.
  std::optional<std::array<EntityType, 2>> is_combined() const;
  // The value that lists the events of the object this value names.
  std::optional<EntityType> to_event_type() const;

  // One received object (a list item or a watch event's object) as this value holds it
  // (background/entity/convert.cpp).
  std::expected<Entity, SkipConvertError> convert(const kube::Value& object) const;

  ApiResource kube_api_resource() const;
  WatcherConfig watcher_config() const;

  // The icon block of the value (background/entity/entity_type_icon.cpp).
  std::span<const std::uint8_t> icon() const;

  // Navigation targets (background/entity/navigation_target.cpp).
  // The value that identifies a received object or a table row; PodList for an entity that
  // names no object of a table.
  static EntityType from(const Entity& entity);
  // The owning ReplicaSet, DaemonSet or StatefulSet of an object; nothing for other owners.
  static std::optional<EntityType> from(const ObjectMetaOwnerReference& owner);
  // A referenced PersistentVolumeClaim; Cluster for a reference of any other kind.
  static EntityType from(const kube::ObjectReference& reference);

  // Same alternative and equal payloads, pod selectors included.
  friend bool operator==(const EntityType&, const EntityType&);

 private:
  Variant value_;
};

}  // namespace entity

// Agrees with EntityType's equality, for registries keyed by value.
template <>
struct std::hash<entity::EntityType> {
  std::size_t operator()(const entity::EntityType& value) const noexcept;
};

// Formats the display text.
template <>
struct fmt::formatter<entity::EntityType> : fmt::formatter<fmt::string_view> {
  fmt::format_context::iterator format(const entity::EntityType& value, fmt::format_context& ctx) const;
};
