#pragma once

// entity::Entity: one object as the program holds it. For the list of a kind with a row
// record, the kind's record; for one object (and the few lists without a record), the
// whole received object; the metrics records; custom resources with the EntityType that
// selected them; and three values that only detail pages build. A copy is independent of
// the original: received objects are immutable documents, shared read-only.
//
// The alternatives keep a fixed order; their position (Entity::index) is quoted across
// the program.

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "background/common/boxed.h"
#include "background/entity/entity_type.h"
#include "background/entity/row_record.h"
#include "kube/object.h"
#include "kube/object_meta.h"

namespace entity {

// Payload shapes; the index makes each alternative its own type and equals its position.
namespace payload {

// Every row holds an Entity, which is as large as its largest alternative: a record larger than
// the pod's (the most numerous rows) is boxed, so that no row pays for the largest kinds.
template <class T>
using RecordSlot = std::conditional_t<(sizeof(T) > sizeof(RowRecord<RecordKind::Pod>)), common::Boxed<T>, T>;

template <class T>
const T& unbox(const T& value) {
  return value;
}
template <class T>
const T& unbox(const common::Boxed<T>& value) {
  return *value;
}

template <std::size_t I, RecordKind K>
struct Record {
  static constexpr std::size_t INDEX = I;
  static constexpr RecordKind KIND = K;
  RecordSlot<RowRecord<K>> record;

  // The record, boxed or not.
  const RowRecord<K>& row_record() const { return unbox(record); }
};

template <std::size_t I>
struct Object {
  static constexpr std::size_t INDEX = I;
  kube::Object object;
};

template <std::size_t I>
struct ObjectWithMetrics {
  static constexpr std::size_t INDEX = I;
  kube::Object object;
  std::optional<kube::Object> metrics;
};

// A metrics.k8s.io/v1beta1 NodeMetrics or PodMetrics record.
template <std::size_t I>
struct Metrics {
  static constexpr std::size_t INDEX = I;
  kube::Object metrics;
};

// A custom resource, undecoded, with the value that selected it.
template <std::size_t I>
struct CustomResource {
  static constexpr std::size_t INDEX = I;
  EntityType entity_type;
  kube::Object object;
};

}  // namespace payload

class Entity {
 public:
  using NodeList = payload::Record<0, RecordKind::Node>;
  using Event = payload::Record<1, RecordKind::Event>;
  using NodeListWithMetrics = payload::Record<2, RecordKind::Node>;
  using Node = payload::Object<3>;
  using NodeWithMetric = payload::ObjectWithMetrics<4>;
  using NodeMetric = payload::Metrics<5>;
  using Namespace = payload::Object<6>;
  using NamespaceList = payload::Record<7, RecordKind::Namespace>;
  using PodListWithMetrics = payload::Record<8, RecordKind::Pod>;
  using PodList = payload::Record<9, RecordKind::Pod>;
  using PodWithMetric = payload::ObjectWithMetrics<10>;
  using Pod = payload::Object<11>;
  using PodMetric = payload::Metrics<12>;
  // One container of a pod (a view into the pod's document) and its status, paired by name.
  struct Container {
    static constexpr std::size_t INDEX = 13;
    kube::Object container;
    std::optional<kube::Object> status;
  };
  struct ContainerWithMetric {
    static constexpr std::size_t INDEX = 14;
    kube::Object container;
    std::optional<kube::Object> status;
    std::optional<kube::Object> metrics;  // the pod's metrics
  };
  using DeploymentList = payload::Record<15, RecordKind::Deployment>;
  using Deployment = payload::Object<16>;
  using ReplicaSetList = payload::Record<17, RecordKind::ReplicaSet>;
  using ReplicaSet = payload::Object<18>;
  using DaemonSetList = payload::Record<19, RecordKind::DaemonSet>;
  using DaemonSet = payload::Object<20>;
  using StatefulSetList = payload::Record<21, RecordKind::StatefulSet>;
  using StatefulSet = payload::Object<22>;
  using ReplicationController = payload::Object<23>;
  using JobList = payload::Record<24, RecordKind::Job>;
  using Job = payload::Object<25>;
  using CronJobList = payload::Record<26, RecordKind::CronJob>;
  using CronJob = payload::Object<27>;
  using ConfigMapList = payload::Record<28, RecordKind::ConfigMap>;
  using ConfigMap = payload::Object<29>;
  using SecretList = payload::Record<30, RecordKind::Secret>;
  using Secret = payload::Object<31>;
  using ResourceQuotaList = payload::Record<32, RecordKind::ResourceQuota>;
  using ResourceQuota = payload::Object<33>;
  using LimitRangeList = payload::Record<34, RecordKind::LimitRange>;
  using LimitRange = payload::Object<35>;
  using HorizontalPodAutoscaler = payload::Object<36>;
  using PodDisruptionBudgetList = payload::Record<37, RecordKind::PodDisruptionBudget>;
  using PodDisruptionBudget = payload::Object<38>;
  using ServiceList = payload::Record<39, RecordKind::Service>;
  using Service = payload::Object<40>;
  using EndpointSlicesList = payload::Record<41, RecordKind::EndpointSlice>;
  using EndpointSlice = payload::Object<42>;
  using EndpointList = payload::Record<43, RecordKind::Endpoint>;
  using IngressList = payload::Record<44, RecordKind::Ingress>;
  using Ingress = payload::Object<45>;
  using IngressClassList = payload::Record<46, RecordKind::IngressClass>;
  using IngressClass = payload::Object<47>;
  using NetworkPolicy = payload::Object<48>;
  using PersistentVolumeList = payload::Record<49, RecordKind::PersistentVolume>;
  using PersistentVolume = payload::Object<50>;
  using PersistentVolumeClaimList = payload::Record<51, RecordKind::PersistentVolumeClaim>;
  using PersistentVolumeClaim = payload::Object<52>;
  using VolumeAttachment = payload::Object<53>;
  using StorageClassList = payload::Record<54, RecordKind::StorageClass>;
  using StorageClass = payload::Object<55>;
  using CSIDriver = payload::Object<56>;
  using CSINode = payload::Object<57>;
  using ServiceAccountList = payload::Record<58, RecordKind::ServiceAccount>;
  using ServiceAccount = payload::Object<59>;
  using RoleList = payload::Record<60, RecordKind::Role>;
  using Role = payload::Object<61>;
  using RoleBindingList = payload::Record<62, RecordKind::RoleBinding>;
  using RoleBinding = payload::Object<63>;
  using ClusterRoleList = payload::Record<64, RecordKind::ClusterRole>;
  using ClusterRole = payload::Object<65>;
  using ClusterRoleBindingList = payload::Record<66, RecordKind::ClusterRoleBinding>;
  using ClusterRoleBinding = payload::Object<67>;
  using CustomResourceDefinitionList = payload::Record<68, RecordKind::CustomResourceDefinition>;
  using CustomResourceDefinitionEntityList = payload::CustomResource<69>;
  using CustomResourceDefinitionEntity = payload::CustomResource<70>;
  using PriorityClassList = payload::Record<71, RecordKind::PriorityClass>;
  using PriorityClass = payload::Object<72>;
  using RuntimeClassList = payload::Record<73, RecordKind::RuntimeClass>;
  using RuntimeClass = payload::Object<74>;
  using MutatingWebhookConfigurationList = payload::Record<75, RecordKind::MutatingWebhookConfiguration>;
  using MutatingWebhookConfiguration = payload::Object<76>;
  using ValidatingWebhookConfigurationList = payload::Record<77, RecordKind::ValidatingWebhookConfiguration>;
  using ValidatingWebhookConfiguration = payload::Object<78>;
  // One key and value of a ConfigMap's or Secret's data.
  struct DataEntry {
    static constexpr std::size_t INDEX = 79;
    std::string key;
    std::string value;
  };
  // An object that the typed reading of its value refused: the object as received (its YAML page
  // shows it whole), why (the reader's message: the field path and the expected type, never the
  // value), and the values its row needs, boxed as rare: the value that refused it (the row's
  // columns) and the one that opens it, as a readable version of it would give.
  struct Unreadable {
    static constexpr std::size_t INDEX = 80;
    struct Values {
      EntityType table;
      EntityType target;
      friend bool operator==(const Values&, const Values&) = default;
    };
    kube::Object object;
    std::string reason;
    common::Boxed<Values> values;
  };

  using Variant = std::variant<
      NodeList, Event, NodeListWithMetrics, Node, NodeWithMetric, NodeMetric, Namespace, NamespaceList,
      PodListWithMetrics, PodList, PodWithMetric, Pod, PodMetric, Container, ContainerWithMetric, DeploymentList,
      Deployment, ReplicaSetList, ReplicaSet, DaemonSetList, DaemonSet, StatefulSetList, StatefulSet,
      ReplicationController, JobList, Job, CronJobList, CronJob, ConfigMapList, ConfigMap, SecretList, Secret,
      ResourceQuotaList, ResourceQuota, LimitRangeList, LimitRange, HorizontalPodAutoscaler,
      PodDisruptionBudgetList, PodDisruptionBudget, ServiceList, Service, EndpointSlicesList, EndpointSlice,
      EndpointList, IngressList, Ingress, IngressClassList, IngressClass, NetworkPolicy, PersistentVolumeList,
      PersistentVolume, PersistentVolumeClaimList, PersistentVolumeClaim, VolumeAttachment, StorageClassList,
      StorageClass, CSIDriver, CSINode, ServiceAccountList, ServiceAccount, RoleList, Role, RoleBindingList,
      RoleBinding, ClusterRoleList, ClusterRole, ClusterRoleBindingList, ClusterRoleBinding,
      CustomResourceDefinitionList, CustomResourceDefinitionEntityList, CustomResourceDefinitionEntity,
      PriorityClassList, PriorityClass, RuntimeClassList, RuntimeClass, MutatingWebhookConfigurationList,
      MutatingWebhookConfiguration, ValidatingWebhookConfigurationList, ValidatingWebhookConfiguration, DataEntry,
      Unreadable>;

  static constexpr std::size_t COUNT = std::variant_size_v<Variant>;

  template <typename T>
    requires detail::is_variant_member<std::remove_cvref_t<T>, Variant>::value
  Entity(T&& value)  // NOLINT(google-explicit-constructor)
      : value_(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(value)) {}

  // Out of line, as EntityType's: instantiating them for this many alternatives in every unit that
  // copies an entity costs seconds of compile time each (entity.cpp).
  Entity(const Entity&);
  Entity(Entity&&) noexcept;
  Entity& operator=(const Entity&);
  Entity& operator=(Entity&&) noexcept;
  ~Entity();

  std::size_t index() const noexcept { return value_.index(); }
  const Variant& variant() const noexcept { return value_; }
  Variant& variant() noexcept { return value_; }
  template <typename T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value_);
  }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&value_);
  }

  // The meta/v1 ObjectMeta of the value: a record's name, namespace and uid text; an
  // object's (or metrics record's, or custom resource's) own metadata whole; empty for a
  // container and a data entry.
  kube::ObjectMeta metadata() const;

 private:
  Variant value_;
};

// The error of EntityType::convert: the reader's message (naming the field path and the
// expected type, never the value) and the skip flag, set only when the owner filter of an
// owner's job or pod list refused an object (the message is then empty and nothing is logged).
// An object refused by its typed reading whose identity still reads comes with what stands for
// it in the rows (Entity::Unreadable); metrics records never do, as they join other rows.
struct SkipConvertError {
  kube::JsonError error;
  bool skip = false;
  std::optional<Entity> unreadable = std::nullopt;

  // The display text: the message.
  const std::string& to_string() const noexcept { return error.message; }
};

}  // namespace entity
