/*
 * Chooses the image bytes for each EntityType alternative at compile time. EntityType::icon visits
 * the held alternative and passes its plain type to image_of, which walks an if-constexpr chain
 * and returns the matching assets span. A list alternative and its single-object form share one
 * image, and several metric, lease and filtered-list alternatives share the DOT image. An
 * alternative reached by no branch hits the final static_assert, so the build fails until it is
 * given an image.
 */
#include <type_traits>
#include <variant>

#include "assets/assets.h"
#include "background/entity/entity_type.h"

namespace entity {
namespace {

// Folds std::is_same_v with || over the pack, so it is true when T equals at least one listed
// type: is_any<E::Pod, E::PodList, E::Pod> is true, and an empty pack gives false.
template <typename T, typename... Us>
constexpr bool is_any = (std::is_same_v<T, Us> || ...);

// One branch per image; an alternative without a branch does not compile, so a new kind
// has to choose its icon.
template <typename T>
std::span<const std::uint8_t> image_of() {
  using E = EntityType;
  // Branches are tested top to bottom, so a type listed in two branches would take the first; each
  // branch returns the asset span directly, with no copy of the bytes made here.
  if constexpr (is_any<T, E::Cluster>) {
    return assets::CONTEXT;
  } else if constexpr (is_any<T, E::Workload>) {
    return assets::WORKLOAD;
  } else if constexpr (is_any<T, E::Configuration>) {
    return assets::CONFIGURATION;
  } else if constexpr (is_any<T, E::Networking>) {
    return assets::NETWORKING;
  } else if constexpr (is_any<T, E::Storage>) {
    return assets::STORAGE;
  } else if constexpr (is_any<T, E::Administration>) {
    return assets::ADMINISTRATION;
  } else if constexpr (is_any<T, E::AccessControl>) {
    return assets::ACCESS_CONTROL;
  } else if constexpr (is_any<T, E::NodeList, E::NodeListWithMetrics, E::Node, E::NodeWithMetric>) {
    return assets::NODE;
  } else if constexpr (is_any<T, E::NamespaceList, E::Namespace>) {
    return assets::NAMESPACE;
  } else if constexpr (is_any<T, E::PodList, E::Pod, E::PodWithMetric, E::PodListWithMetrics>) {
    return assets::POD;
  } else if constexpr (is_any<T, E::DeploymentList, E::Deployment>) {
    return assets::DEPLOYMENT;
  } else if constexpr (is_any<T, E::ReplicaSetList, E::ReplicaSet>) {
    return assets::REPLICA_SET;
  } else if constexpr (is_any<T, E::DaemonSetList, E::DaemonSet>) {
    return assets::DAEMON_SET;
  } else if constexpr (is_any<T, E::StatefulSetList, E::StatefulSet>) {
    return assets::STATEFUL_SET;
  } else if constexpr (is_any<T, E::JobList, E::Job>) {
    return assets::JOB;
  } else if constexpr (is_any<T, E::CronJobList, E::CronJob>) {
    return assets::CRONJOB;
  } else if constexpr (is_any<T, E::ReplicationControllerList>) {
    return assets::REPLICATION_CONTROLLER;
  } else if constexpr (is_any<T, E::ConfigMapList, E::ConfigMap>) {
    return assets::CONFIG_MAP;
  } else if constexpr (is_any<T, E::SecretList, E::Secret>) {
    return assets::SECRET;
  } else if constexpr (is_any<T, E::ResourceQuotaList, E::ResourceQuota>) {
    return assets::RESOURCE_QUOTA;
  } else if constexpr (is_any<T, E::LimitRangeList, E::LimitRange>) {
    return assets::LIMIT_RANGE;
  } else if constexpr (is_any<T, E::PodDisruptionBudgetList, E::PodDisruptionBudget>) {
    return assets::POD_DISRUPTION_BUDGET;
  } else if constexpr (is_any<T, E::ServiceList, E::Service>) {
    return assets::SERVICE;
  } else if constexpr (is_any<T, E::EndpointSlicesList, E::EndpointSlice>) {
    return assets::ENDPOINT;
  } else if constexpr (is_any<T, E::IngressList, E::Ingress>) {
    return assets::INGRESS;
  } else if constexpr (is_any<T, E::IngressClassList, E::IngressClass>) {
    return assets::INGRESS_CLASS;
  } else if constexpr (is_any<T, E::NetworkPolicyList, E::NetworkPolicy>) {
    return assets::NETWORK_POLICY;
  } else if constexpr (is_any<T, E::PersistentVolumeList, E::PersistentVolume>) {
    return assets::PERSISTENT_VOLUME;
  } else if constexpr (is_any<T, E::PersistentVolumeClaimList, E::PersistentVolumeClaim>) {
    return assets::PERSISTENT_VOLUME_CLAIM;
  } else if constexpr (is_any<T, E::VolumeAttachmentList>) {
    return assets::VOLUME_ATTACHMENT;
  } else if constexpr (is_any<T, E::StorageClassList, E::StorageClass>) {
    return assets::STORAGE_CLASS;
  } else if constexpr (is_any<T, E::CSIDriverList>) {
    return assets::CSI_DRIVER;
  } else if constexpr (is_any<T, E::CSINodeList>) {
    return assets::CSI_NODE;
  } else if constexpr (is_any<T, E::ServiceAccountList, E::ServiceAccount>) {
    return assets::SERVICE_ACCOUNT;
  } else if constexpr (is_any<T, E::RoleList, E::Role>) {
    return assets::ROLE;
  } else if constexpr (is_any<T, E::RoleBindingList, E::RoleBinding>) {
    return assets::ROLE_BINDING;
  } else if constexpr (is_any<T, E::ClusterRoleList, E::ClusterRole>) {
    return assets::CLUSTER_ROLE;
  } else if constexpr (is_any<T, E::ClusterRoleBindingList, E::ClusterRoleBinding>) {
    return assets::CLUSTER_ROLE_BINDING;
  } else if constexpr (is_any<T, E::CustomResourceDefinitionList>) {
    return assets::CUSTOM_RESOURCE_DEFINITION;
  } else if constexpr (is_any<T, E::PriorityClassList, E::PriorityClass>) {
    return assets::PRIORITY_CLASS;
  } else if constexpr (is_any<T, E::RuntimeClassList, E::RuntimeClass>) {
    return assets::RUNTIME_CLASS;
  } else if constexpr (is_any<T, E::MutatingWebhookConfigurationList, E::MutatingWebhookConfiguration>) {
    return assets::MUTATING_WEBHOOK_CONFIGURATION;
  } else if constexpr (is_any<T, E::ValidatingWebhookConfigurationList, E::ValidatingWebhookConfiguration>) {
    return assets::VALIDATING_WEBHOOK_CONFIGURATION;
  } else if constexpr (is_any<T, E::Event>) {
    return assets::EVENT;
  } else if constexpr (is_any<T, E::NodeListMetric, E::NodeMetric, E::Lease, E::PodListMetric, E::PodMetric,
                              E::PodListWithMetricsOnNode, E::PodListWithMetricsOwnerReference,
                              E::PodListWithMetricsByLabels, E::JobListWithOwnerReference,
                              E::HorizontalPodAutoscalerList, E::EndpointList, E::CustomResourceDefinitionEntityList,
                              E::CustomResourceDefinitionEntity, E::CustomResourceDefinitionGroup>) {
    // Values with no image of their own share the generic DOT image: metric-only lists, leases,
    // pod lists filtered by node, owner reference or labels, and custom resource definition
    // entries and groups.
    return assets::DOT;
  } else {
    // The condition depends on T, so it is checked only when this branch is instantiated; a
    // literal false would fail the build even when every alternative is covered.
    static_assert(sizeof(T) == 0, "every EntityType alternative needs an icon");
  }
}

}  // namespace

// The exact bytes of the image, never a padded block: image decoders get the true length.
std::span<const std::uint8_t> EntityType::icon() const {
  // decltype(value) is a const reference, and remove_cvref_t strips it so that T compares equal to
  // the bare alternative types in the chain; without it no branch would match, and every
  // alternative would reach the static_assert.
  return std::visit([](const auto& value) { return image_of<std::remove_cvref_t<decltype(value)>>(); }, value_);
}

}  // namespace entity
