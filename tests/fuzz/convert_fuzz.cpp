// Conversion of any JSON text, as a list page's items or one object, for a spread of
// views; what converts must give its metadata and YAML text that reads back where it nests no
// deeper than an API server holds objects.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/entity/entity_yaml.h"
#include "kube/object.h"
#include "kube/object_depth.h"
#include "kube/yaml.h"

namespace {

using entity::EntityType;
using ET = EntityType;

const std::vector<EntityType>& views() {
  static const std::vector<EntityType> all = {
      ET::NodeList{}, ET::NodeListWithMetrics{}, ET::Node{"u", "n"}, ET::NodeMetric{"n"}, ET::NamespaceList{},
      ET::Namespace{"n"}, ET::PodList{}, ET::PodListWithMetrics{}, ET::Pod{"u", "n", "ns"}, ET::PodListMetric{},
      ET::DeploymentList{}, ET::Deployment{"u", "n", "ns", std::nullopt}, ET::ReplicaSetList{}, ET::DaemonSetList{},
      ET::StatefulSetList{}, ET::JobList{}, ET::JobListWithOwnerReference{"u", "ns"}, ET::CronJobList{},
      ET::ReplicationControllerList{}, ET::ConfigMapList{}, ET::Secret{"u", "n", "ns"}, ET::ResourceQuotaList{},
      ET::LimitRangeList{}, ET::PodDisruptionBudgetList{}, ET::ServiceList{}, ET::EndpointSlicesList{},
      ET::IngressList{}, ET::IngressClassList{}, ET::NetworkPolicyList{}, ET::PersistentVolumeList{},
      ET::PersistentVolumeClaimList{}, ET::VolumeAttachmentList{}, ET::StorageClassList{}, ET::CSIDriverList{},
      ET::CSINodeList{}, ET::ServiceAccountList{}, ET::RoleList{}, ET::RoleBindingList{}, ET::ClusterRoleList{},
      ET::ClusterRoleBindingList{}, ET::CustomResourceDefinitionList{},
      ET::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, "widgets"},
      ET::PriorityClassList{}, ET::RuntimeClassList{}, ET::MutatingWebhookConfigurationList{},
      ET::ValidatingWebhookConfigurationList{}, ET::Event{"Pod", "n", std::nullopt}, ET::Lease{}};
  return all;
}

// How many levels `value` nests, itself counted.
std::size_t depth_of(const kube::Value& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<kube::Value, std::size_t>> pending{{value, 1}};
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    if (!at.is_object() && !at.is_array()) continue;
    deepest = std::max(deepest, depth);
    for (const auto item : at.items()) pending.emplace_back(item, depth + 1);
    for (const auto& member : at.members()) pending.emplace_back(member.value, depth + 1);
  }
  return deepest;
}

void convert_all(const kube::Value& object) {
  // What the API server can hold: a text nested deeper is refused on reading, as the server
  // refuses it.
  const bool storable = depth_of(object) <= kube::MAX_OBJECT_DEPTH;
  for (const auto& view : views()) {
    const auto converted = view.convert(object);
    if (!converted) continue;
    const auto meta = converted->metadata();
    (void)meta.name();
    const auto yaml = entity::to_yaml(*converted);
    if (!yaml || (storable && !kube::yaml::to_json(*yaml))) std::abort();  // written YAML must read back
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kube::JsonParser parser;
  const auto parsed = parser.parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  convert_all(*parsed);
  for (const auto& item : (*parsed)["items"].items()) convert_all(item);
  return 0;
}
