#include "background/row_set/column_sets.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "background/entity/row_record.h"
#include "background/row_set/entities/table_view_entity.h"

namespace row_set {

namespace {

using E = entity::EntityType;
namespace rows = entities;

template <class T, class... Ts>
constexpr std::size_t index_in(const std::variant<Ts...>*) {
  constexpr bool same[] = {std::is_same_v<T, Ts>...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
    if (same[i]) return i;
  }
  return sizeof...(Ts);
}

// The position of an alternative in EntityType's variant.
template <class T>
constexpr std::size_t I = index_in<T>(static_cast<const E::Variant*>(nullptr));

std::vector<Column> plain(std::initializer_list<std::string_view> names) {
  std::vector<Column> list;
  list.reserve(names.size());
  for (const auto name : names) list.push_back(Column{std::nullopt, std::string(name)});
  return list;
}

}  // namespace

// A table whose rows come from a row record takes the record's own column list; only the tables
// without one (the plain node and pod lists, replication controllers, network policies) list theirs here.
std::vector<Column> column_set(const entity::EntityType& entity_type) {
  switch (entity_type.index()) {
    case I<E::NodeList>:
      return plain({"name", "version", "age", "conditions"});
    case I<E::NodeListWithMetrics>:
      return rows::node::Node::columns();
    case I<E::NamespaceList>:
      return rows::namespace_::Namespace::columns();
    case I<E::PodList>:
      return plain({"name", "namespace", "containers", "restart", "age", "status"});
    case I<E::PodListWithMetrics>:
    case I<E::PodListWithMetricsOnNode>:
    case I<E::PodListWithMetricsOwnerReference>:
    case I<E::PodListWithMetricsByLabels>:
      return rows::pod::Pod::columns();
    case I<E::DeploymentList>:
      return rows::deployment::Deployment::columns();
    case I<E::ReplicaSetList>:
      return rows::replica_set::ReplicaSet::columns();
    case I<E::DaemonSetList>:
      return rows::daemon_set::DaemonSet::columns();
    case I<E::StatefulSetList>:
      return rows::stateful_set::StatefulSet::columns();
    case I<E::JobList>:
    case I<E::JobListWithOwnerReference>:
      return rows::job::Job::columns();
    case I<E::CronJobList>:
      return rows::cronjob::CronJob::columns();
    case I<E::ReplicationControllerList>:
      return plain({"name", "namespace", "replica", "selector", "age"});
    case I<E::ConfigMapList>:
      return rows::configmap::ConfigMap::columns();
    case I<E::SecretList>:
      return rows::secret::Secret::columns();
    case I<E::ResourceQuotaList>:
      return rows::resource_quota::ResourceQuota::columns();
    case I<E::LimitRangeList>:
      return rows::limit_range::LimitRange::columns();
    case I<E::ServiceAccountList>:
      return rows::service_account::ServiceAccount::columns();
    case I<E::PodDisruptionBudgetList>:
      return rows::pod_disruption_budget::PodDisruptionBudget::columns();
    case I<E::ServiceList>:
      return rows::service::Service::columns();
    case I<E::EndpointSlicesList>:
      return rows::endpoint_slice::EndpointSlice::columns();
    case I<E::EndpointList>:
      return rows::endpoint::Endpoint::columns();
    case I<E::IngressList>:
      return rows::ingress::Ingress::columns();
    case I<E::IngressClassList>:
      return rows::ingress_class::IngressClass::columns();
    case I<E::NetworkPolicyList>:
      return plain({"name", "namespace", "pod_selector", "types", "ingress_rules", "egress_rules", "age"});
    case I<E::PersistentVolumeList>:
      return rows::persistent_volume::PersistentVolume::columns();
    case I<E::PersistentVolumeClaimList>:
      return rows::persistent_volume_claims::PersistentVolumeClaim::columns();
    case I<E::StorageClassList>:
      return rows::storage_class::StorageClass::columns();
    case I<E::RoleList>:
      return rows::role::Role::columns();
    case I<E::RoleBindingList>:
      return rows::role_binding::RoleBinding::columns();
    case I<E::ClusterRoleList>:
      return rows::cluster_role::ClusterRole::columns();
    case I<E::ClusterRoleBindingList>:
      return rows::cluster_role_binding::ClusterRoleBinding::columns();
    case I<E::CustomResourceDefinitionList>:
      return rows::custom_resource_definition::CustomResourceDefinition::columns();
    case I<E::CustomResourceDefinitionEntityList>:
      return rows::custom_resource_definition::DynamicObjectWrap::columns();
    case I<E::PriorityClassList>:
      return rows::priority_class::PriorityClass::columns();
    case I<E::RuntimeClassList>:
      return rows::runtime_class::RuntimeClass::columns();
    case I<E::MutatingWebhookConfigurationList>:
      return rows::mutating_webhook_configuration::MutatingWebhookConfiguration::columns();
    case I<E::ValidatingWebhookConfigurationList>:
      return rows::validation_webhook_configuration::ValidatingWebhookConfiguration::columns();
    case I<E::Event>:
      return rows::event::Event::columns();
    default:
      return plain({"name"});
  }
}

}  // namespace row_set
