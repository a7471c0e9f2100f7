#include "background/row_set/column_sets.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace row_set {

namespace {

using E = entity::EntityType;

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

struct Spec {
  std::string_view name;
  std::optional<double> width;
};

std::vector<Column> columns(std::initializer_list<Spec> specs) {
  std::vector<Column> list;
  list.reserve(specs.size());
  for (const auto& spec : specs) list.push_back(Column{spec.width, std::string(spec.name)});
  return list;
}

std::vector<Column> plain(std::initializer_list<std::string_view> names) {
  std::vector<Column> list;
  list.reserve(names.size());
  for (const auto name : names) list.push_back(Column{std::nullopt, std::string(name)});
  return list;
}

std::vector<Column> pod_columns() {
  return columns({{"name", {}},
                  {"namespace", {}},
                  {"cpu", 60},
                  {"memory", 60},
                  {"containers", {}},
                  {"restart", 50},
                  {"last_restart", 80},
                  {"node", {}},
                  {"pod_ip", {}},
                  {"age", 50},
                  {"status", {}}});
}

std::vector<Column> event_columns() {
  return columns({{"object", {}},
                  {"reason", {}},
                  {"message", 450},
                  {"type", {}},
                  {"first_seen", {}},
                  {"count", {}},
                  {"last_seen", {}}});
}

}  // namespace

std::vector<Column> column_set(const entity::EntityType& entity_type) {
  switch (entity_type.index()) {
    case I<E::NodeList>:
      return plain({"name", "version", "age", "conditions"});
    case I<E::NodeListWithMetrics>:
      return plain({"name", "cpu", "memory", "version", "age", "conditions"});
    case I<E::NamespaceList>:
      return plain({"name", "phase", "age"});
    case I<E::PodList>:
      return plain({"name", "namespace", "containers", "restart", "age", "status"});
    case I<E::PodListWithMetrics>:
    case I<E::PodListWithMetricsOnNode>:
    case I<E::PodListWithMetricsOwnerReference>:
    case I<E::PodListWithMetricsByLabels>:
      return pod_columns();
    case I<E::DeploymentList>:
      return plain({"name", "namespace", "pods", "replicas", "conditions", "age"});
    case I<E::ReplicaSetList>:
      return plain({"name", "namespace", "desired", "current", "ready", "age"});
    case I<E::DaemonSetList>:
      return plain({"name", "namespace", "pods", "age"});
    case I<E::StatefulSetList>:
      return plain({"name", "namespace", "pods", "replicas", "age"});
    case I<E::JobList>:
    case I<E::JobListWithOwnerReference>:
      return plain({"name", "namespace", "completions", "conditions", "age"});
    case I<E::CronJobList>:
      return plain({"name", "namespace", "schedule", "suspend", "active", "last schedule", "age"});
    case I<E::ReplicationControllerList>:
      return plain({"name", "namespace", "replica", "selector", "age"});
    case I<E::ConfigMapList>:
    case I<E::SecretList>:
      return plain({"name", "namespace", "keys", "age"});
    case I<E::ResourceQuotaList>:
    case I<E::LimitRangeList>:
    case I<E::ServiceAccountList>:
      return plain({"name", "namespace", "age"});
    case I<E::PodDisruptionBudgetList>:
      return plain({"name", "namespace", "current_health", "min_available", "max_unavailable",
                    "allowed_disruption", "age"});
    case I<E::ServiceList>:
      return plain({"name", "namespace", "type", "cluster_ip", "external_ip", "ports", "selector", "age"});
    case I<E::EndpointSlicesList>:
      return plain({"name", "namespace", "ip_addresses", "ports", "age"});
    case I<E::EndpointList>:
      return plain({"ip", "pod", "node", "condition"});
    case I<E::IngressList>:
      return plain({"name", "namespace", "rules", "class", "age"});
    case I<E::IngressClassList>:
      return plain({"name", "controller", "age"});
    case I<E::NetworkPolicyList>:
      return plain({"name", "namespace", "pod_selector", "types", "ingress_rules", "egress_rules", "age"});
    case I<E::PersistentVolumeList>:
      return plain({"name", "capacity", "status", "access_mode", "claim", "reclaim_policy", "volume_mode",
                    "storage_class", "reason", "age"});
    case I<E::PersistentVolumeClaimList>:
      return plain({"name", "namespace", "capacity", "status", "volume", "access_mode", "volume_mode",
                    "storage_class", "age"});
    case I<E::StorageClassList>:
      return plain({"name", "default_class", "provisioner", "reclaim_policy", "volume_binding_mode",
                    "allow_volume_expansion"});
    case I<E::RoleList>:
      return plain({"name", "namespace", "rules", "age"});
    case I<E::RoleBindingList>:
      return plain({"name", "namespace", "role", "users", "groups", "age"});
    case I<E::ClusterRoleList>:
      return plain({"name", "rules", "age"});
    case I<E::ClusterRoleBindingList>:
      return plain({"name", "role", "users", "groups", "age"});
    case I<E::CustomResourceDefinitionList>:
      return plain({"name", "group", "version", "scope", "age"});
    case I<E::CustomResourceDefinitionEntityList>:
      return plain({"name", "namespace", "age"});
    case I<E::PriorityClassList>:
      return plain({"name", "value", "global_default", "preemption_policy", "age"});
    case I<E::RuntimeClassList>:
      return plain({"name", "handler", "age"});
    case I<E::MutatingWebhookConfigurationList>:
    case I<E::ValidatingWebhookConfigurationList>:
      return plain({"name", "webhooks", "age"});
    case I<E::Event>:
      return event_columns();
    default:
      return plain({"name"});
  }
}

}  // namespace row_set
