// Each record's own column list is the column set its table is made with.

#include <gtest/gtest.h>

#include <vector>

#include "background/row_set/column_sets.h"
#include "support.h"

namespace {

using entity::EntityType;
namespace rows = row_set::entities;

TEST(RecordColumns, MatchTheTablesColumnSets) {
  struct Case {
    EntityType view;
    std::vector<row_set::Column> columns;
  };
  const Case cases[] = {
      {EntityType::DeploymentList{}, rows::deployment::Deployment::columns()},
      {EntityType::ReplicaSetList{}, rows::replica_set::ReplicaSet::columns()},
      {EntityType::DaemonSetList{}, rows::daemon_set::DaemonSet::columns()},
      {EntityType::StatefulSetList{}, rows::stateful_set::StatefulSet::columns()},
      {EntityType::JobList{}, rows::job::Job::columns()},
      {EntityType::JobListWithOwnerReference{"u", "ns"}, rows::job::Job::columns()},
      {EntityType::CronJobList{}, rows::cronjob::CronJob::columns()},
      {EntityType::ServiceAccountList{}, rows::service_account::ServiceAccount::columns()},
      {EntityType::RoleList{}, rows::role::Role::columns()},
      {EntityType::ClusterRoleList{}, rows::cluster_role::ClusterRole::columns()},
      {EntityType::RoleBindingList{}, rows::role_binding::RoleBinding::columns()},
      {EntityType::ClusterRoleBindingList{}, rows::cluster_role_binding::ClusterRoleBinding::columns()},
      {EntityType::PersistentVolumeList{}, rows::persistent_volume::PersistentVolume::columns()},
      {EntityType::PersistentVolumeClaimList{}, rows::persistent_volume_claims::PersistentVolumeClaim::columns()},
      {EntityType::StorageClassList{}, rows::storage_class::StorageClass::columns()},
      {EntityType::CustomResourceDefinitionList{}, rows::custom_resource_definition::CustomResourceDefinition::columns()},
      {EntityType::CustomResourceDefinitionEntityList{}, rows::custom_resource_definition::DynamicObjectWrap::columns()},
      {EntityType::PriorityClassList{}, rows::priority_class::PriorityClass::columns()},
      {EntityType::RuntimeClassList{}, rows::runtime_class::RuntimeClass::columns()},
      {EntityType::MutatingWebhookConfigurationList{},
       rows::mutating_webhook_configuration::MutatingWebhookConfiguration::columns()},
      {EntityType::ValidatingWebhookConfigurationList{},
       rows::validation_webhook_configuration::ValidatingWebhookConfiguration::columns()},
      {EntityType::ServiceList{}, rows::service::Service::columns()},
      {EntityType::EndpointSlicesList{}, rows::endpoint_slice::EndpointSlice::columns()},
      {EntityType::EndpointList{}, rows::endpoint::Endpoint::columns()},
      {EntityType::IngressList{}, rows::ingress::Ingress::columns()},
      {EntityType::IngressClassList{}, rows::ingress_class::IngressClass::columns()},
      {EntityType::ConfigMapList{}, rows::configmap::ConfigMap::columns()},
      {EntityType::SecretList{}, rows::secret::Secret::columns()},
      {EntityType::ResourceQuotaList{}, rows::resource_quota::ResourceQuota::columns()},
      {EntityType::LimitRangeList{}, rows::limit_range::LimitRange::columns()},
      {EntityType::PodDisruptionBudgetList{}, rows::pod_disruption_budget::PodDisruptionBudget::columns()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view.name());
    EXPECT_EQ(row_set::column_set(c.view), c.columns);
  }
}

}  // namespace
