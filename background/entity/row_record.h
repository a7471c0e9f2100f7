#pragma once

// The row record of every list kind, and the one place that says which type it is.
//
// EntityType::convert builds the record of a list kind with
// `RowRecord<K>::from_object(object)` straight from the parsed document. A kind whose
// rows are not written yet keeps CommonRecord<K>: the common fields only. Giving a kind
// its own record is one entry at the end of this file:
//
//   #include "background/row_set/entities/pod.h"
//   template <> struct RowRecordOf<RecordKind::Pod> { using type = row_set::entities::pod::Pod; };
//
// where the record type offers
//   static T from_object(const kube::Value& object);  // never fails
//   kube::ObjectMeta metadata() const;                 // name, namespace, uid text
//   bool operator==(const T&) const;

#include <optional>
#include <string>

#include <boost/uuid/uuid.hpp>

#include "kube/object_meta.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace entity {

enum class RecordKind {
  Node,
  Event,
  Namespace,
  Pod,
  Deployment,
  ReplicaSet,
  DaemonSet,
  StatefulSet,
  Job,
  CronJob,
  ConfigMap,
  Secret,
  ResourceQuota,
  LimitRange,
  PodDisruptionBudget,
  Service,
  EndpointSlice,
  Endpoint,
  Ingress,
  IngressClass,
  PersistentVolume,
  PersistentVolumeClaim,
  StorageClass,
  ServiceAccount,
  Role,
  RoleBinding,
  ClusterRole,
  ClusterRoleBinding,
  CustomResourceDefinition,
  PriorityClass,
  RuntimeClass,
  MutatingWebhookConfiguration,
  ValidatingWebhookConfiguration,
};

// The fields every record starts with. Missing values take the defaults rows show: the
// empty name, an absent namespace, the nil uid (also for a uid that is not a UUID) and
// the Unix epoch.
struct CommonFields {
  std::string name;
  std::optional<std::string> namespace_;
  boost::uuids::uuid uid{};
  kube::Time created{};

  static CommonFields read(const kube::Value& object);
  // Canonical lower-case 8-4-4-4-12 text of the uid.
  std::string uid_text() const;
  // Only name, namespace (when present) and the uid text.
  kube::ObjectMeta metadata() const;

  bool operator==(const CommonFields&) const = default;
};

template <RecordKind K>
struct CommonRecord : CommonFields {
  static CommonRecord from_object(const kube::Value& object) { return CommonRecord{CommonFields::read(object)}; }
  bool operator==(const CommonRecord&) const = default;
};

template <RecordKind K>
struct RowRecordOf {
  using type = CommonRecord<K>;
};

template <RecordKind K>
using RowRecord = typename RowRecordOf<K>::type;

// Records of the kinds whose rows are written (one entry per kind, see above).

}  // namespace entity

#include "background/row_set/entities/access_control.h"
#include "background/row_set/entities/batch.h"
#include "background/row_set/entities/configuration.h"
#include "background/row_set/entities/custom_resource_definition.h"
#include "background/row_set/entities/endpoints.h"
#include "background/row_set/entities/ingress.h"
#include "background/row_set/entities/persistent_volumes.h"
#include "background/row_set/entities/scheduling_admission.h"
#include "background/row_set/entities/service.h"
#include "background/row_set/entities/storage_class.h"
#include "background/row_set/entities/workloads.h"

namespace entity {
namespace rows = row_set::entities;
template <> struct RowRecordOf<RecordKind::Deployment> { using type = rows::deployment::Deployment; };
template <> struct RowRecordOf<RecordKind::ReplicaSet> { using type = rows::replica_set::ReplicaSet; };
template <> struct RowRecordOf<RecordKind::DaemonSet> { using type = rows::daemon_set::DaemonSet; };
template <> struct RowRecordOf<RecordKind::StatefulSet> { using type = rows::stateful_set::StatefulSet; };
template <> struct RowRecordOf<RecordKind::Job> { using type = rows::job::Job; };
template <> struct RowRecordOf<RecordKind::CronJob> { using type = rows::cronjob::CronJob; };
template <> struct RowRecordOf<RecordKind::ConfigMap> { using type = rows::configmap::ConfigMap; };
template <> struct RowRecordOf<RecordKind::Secret> { using type = rows::secret::Secret; };
template <> struct RowRecordOf<RecordKind::ResourceQuota> { using type = rows::resource_quota::ResourceQuota; };
template <> struct RowRecordOf<RecordKind::LimitRange> { using type = rows::limit_range::LimitRange; };
template <> struct RowRecordOf<RecordKind::PodDisruptionBudget> {
  using type = rows::pod_disruption_budget::PodDisruptionBudget;
};
template <> struct RowRecordOf<RecordKind::Service> { using type = rows::service::Service; };
template <> struct RowRecordOf<RecordKind::EndpointSlice> { using type = rows::endpoint_slice::EndpointSlice; };
template <> struct RowRecordOf<RecordKind::Endpoint> { using type = rows::endpoint::Endpoint; };
template <> struct RowRecordOf<RecordKind::Ingress> { using type = rows::ingress::Ingress; };
template <> struct RowRecordOf<RecordKind::IngressClass> { using type = rows::ingress_class::IngressClass; };
template <> struct RowRecordOf<RecordKind::PersistentVolume> {
  using type = rows::persistent_volume::PersistentVolume;
};
template <> struct RowRecordOf<RecordKind::PersistentVolumeClaim> {
  using type = rows::persistent_volume_claims::PersistentVolumeClaim;
};
template <> struct RowRecordOf<RecordKind::StorageClass> { using type = rows::storage_class::StorageClass; };
template <> struct RowRecordOf<RecordKind::ServiceAccount> { using type = rows::service_account::ServiceAccount; };
template <> struct RowRecordOf<RecordKind::Role> { using type = rows::role::Role; };
template <> struct RowRecordOf<RecordKind::RoleBinding> { using type = rows::role_binding::RoleBinding; };
template <> struct RowRecordOf<RecordKind::ClusterRole> { using type = rows::cluster_role::ClusterRole; };
template <> struct RowRecordOf<RecordKind::ClusterRoleBinding> {
  using type = rows::cluster_role_binding::ClusterRoleBinding;
};
template <> struct RowRecordOf<RecordKind::CustomResourceDefinition> {
  using type = rows::custom_resource_definition::CustomResourceDefinition;
};
template <> struct RowRecordOf<RecordKind::PriorityClass> { using type = rows::priority_class::PriorityClass; };
template <> struct RowRecordOf<RecordKind::RuntimeClass> { using type = rows::runtime_class::RuntimeClass; };
template <> struct RowRecordOf<RecordKind::MutatingWebhookConfiguration> {
  using type = rows::mutating_webhook_configuration::MutatingWebhookConfiguration;
};
template <> struct RowRecordOf<RecordKind::ValidatingWebhookConfiguration> {
  using type = rows::validation_webhook_configuration::ValidatingWebhookConfiguration;
};
}  // namespace entity

#include "background/row_set/entities/event.h"
#include "background/row_set/entities/namespace.h"
#include "background/row_set/entities/node.h"
#include "background/row_set/entities/pod.h"

namespace entity {
template <> struct RowRecordOf<RecordKind::Node> { using type = row_set::entities::node::Node; };
template <> struct RowRecordOf<RecordKind::Event> { using type = row_set::entities::event::Event; };
template <> struct RowRecordOf<RecordKind::Namespace> { using type = row_set::entities::namespace_::Namespace; };
template <> struct RowRecordOf<RecordKind::Pod> { using type = row_set::entities::pod::Pod; };
}  // namespace entity
