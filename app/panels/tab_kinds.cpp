#include "app/panels/tab_kinds.h"

#include "app/controls/hyper_link_event.h"

namespace panels {

bool opens_detail(const ::entity::EntityType& entity_type) {
  using T = ::entity::EntityType;
  return std::visit(
      [](const auto& value) {
        using V = std::remove_cvref_t<decltype(value)>;
        return std::is_same_v<V, T::Node> || std::is_same_v<V, T::NodeWithMetric> || std::is_same_v<V, T::Namespace> ||
               std::is_same_v<V, T::Pod> || std::is_same_v<V, T::PodWithMetric> || std::is_same_v<V, T::Deployment> ||
               std::is_same_v<V, T::ReplicaSet> || std::is_same_v<V, T::DaemonSet> ||
               std::is_same_v<V, T::StatefulSet> || std::is_same_v<V, T::Job> || std::is_same_v<V, T::CronJob> ||
               std::is_same_v<V, T::ConfigMap> || std::is_same_v<V, T::Secret> ||
               std::is_same_v<V, T::ResourceQuota> || std::is_same_v<V, T::LimitRange> ||
               std::is_same_v<V, T::PodDisruptionBudget> || std::is_same_v<V, T::Service> ||
               std::is_same_v<V, T::EndpointSlice> || std::is_same_v<V, T::Ingress> ||
               std::is_same_v<V, T::IngressClass> || std::is_same_v<V, T::NetworkPolicy> ||
               std::is_same_v<V, T::PersistentVolume> || std::is_same_v<V, T::PersistentVolumeClaim> ||
               std::is_same_v<V, T::StorageClass> || std::is_same_v<V, T::ServiceAccount> ||
               std::is_same_v<V, T::Role> || std::is_same_v<V, T::RoleBinding> || std::is_same_v<V, T::ClusterRole> ||
               std::is_same_v<V, T::ClusterRoleBinding> || std::is_same_v<V, T::CustomResourceDefinitionEntity> ||
               std::is_same_v<V, T::PriorityClass> || std::is_same_v<V, T::RuntimeClass> ||
               std::is_same_v<V, T::MutatingWebhookConfiguration> ||
               std::is_same_v<V, T::ValidatingWebhookConfiguration>;
      },
      entity_type.variant());
}

DetailPage page_of_link(std::uint8_t tab) {
  switch (tab) {
    case controls::hyper_link::PAGE_LOGS: return DetailPage::Logs;
    case controls::hyper_link::PAGE_YAML: return DetailPage::Source;
    case controls::hyper_link::PAGE_EVENTS: return DetailPage::Events;
    default: return DetailPage::Detail;
  }
}

bool has_namespace_filter(const ::entity::EntityType& entity_type) { return !entity_type.is_cluster(); }

}  // namespace panels
