#include "app/controls/outline/outline_item.h"

#include <initializer_list>

namespace controls::outline {
namespace {

using ET = entity::EntityType;

OutlineItem group(ET kind, std::initializer_list<ET> entries) {
  OutlineItem item{{}, std::move(kind)};
  item.children.reserve(entries.size());
  for (const auto& entry : entries) item.children.push_back(OutlineItem{{}, entry});
  return item;
}

}  // namespace

std::vector<OutlineItem> OutlineItem::menu() {
  // Access control comes before administration here, whatever their order among the kinds.
  std::vector<OutlineItem> tree;
  tree.reserve(7);
  tree.push_back(group(ET::Cluster{}, {ET::NodeListWithMetrics{}, ET::NamespaceList{}}));
  tree.push_back(group(ET::Workload{}, {ET::PodListWithMetrics{}, ET::DeploymentList{}, ET::DaemonSetList{},
                                        ET::StatefulSetList{}, ET::ReplicaSetList{}, ET::JobList{},
                                        ET::CronJobList{}}));
  tree.push_back(group(ET::Configuration{}, {ET::ConfigMapList{}, ET::SecretList{}, ET::ResourceQuotaList{},
                                             ET::LimitRangeList{}, ET::PodDisruptionBudgetList{}}));
  tree.push_back(group(ET::Networking{}, {ET::ServiceList{}, ET::EndpointSlicesList{}, ET::IngressList{},
                                          ET::IngressClassList{}, ET::NetworkPolicyList{}}));
  tree.push_back(
      group(ET::Storage{}, {ET::PersistentVolumeList{}, ET::PersistentVolumeClaimList{}, ET::StorageClassList{}}));
  tree.push_back(group(ET::AccessControl{}, {ET::ServiceAccountList{}, ET::RoleList{}, ET::RoleBindingList{},
                                             ET::ClusterRoleList{}, ET::ClusterRoleBindingList{}}));
  tree.push_back(group(ET::Administration{},
                       {ET::CustomResourceDefinitionList{}, ET::PriorityClassList{}, ET::RuntimeClassList{},
                        ET::ValidatingWebhookConfigurationList{}, ET::MutatingWebhookConfigurationList{}}));
  return tree;
}

}  // namespace controls::outline
