#include "app/elements/detail/to_detail.h"

#include <type_traits>
#include <utility>

#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"
#include "app/elements/common/title.h"
#include "app/elements/common/title_wall.h"
#include "app/elements/containers/containers.h"
#include "app/elements/detail_tables/details_dynamic_table.h"
#include "app/elements/detail_tables/details_static_table.h"
#include "app/elements/list/list.h"
#include "app/elements/metrics/metrics.h"
#include "app/elements/tiles/tile_row.h"
#include "app/elements/yaml_block/hide_block.h"

namespace elements::detail {

namespace {

using common::reloader::ElementList;
using ET = entity::EntityType;
using tiles::TileKind;
using yaml_block::HideBlockKind;

constexpr double TILE_PADDING = 10.0;

// The kind's own elements, appended after the two headers.
class Composer {
 public:
  Composer(ElementList& list, const controls::style::Style& style, std::weak_ptr<watcher::Background> background,
           QObject* target, std::shared_ptr<controls::table::TableActions> actions)
      : list_(list), style_(style), background_(std::move(background)), target_(target), actions_(std::move(actions)) {}

  void tiles(tiles::TileCodes codes, bool with_target = false) {
    list_.emplace_back(new tiles::Tiles(style_, std::move(codes), with_target ? target_ : nullptr, TILE_PADDING));
  }
  void title(common::title::TitleKind kind, const char* caption) {
    list_.emplace_back(
        new common::title::Title(kind, style_, QString::fromUtf8(caption), Qt::Horizontal, 13.0, 15.0));
  }
  void metrics() { list_.emplace_back(new metrics::Metrics(style_)); }
  void containers(containers::ContainerListKind kind) { list_.emplace_back(new containers::Containers(kind, style_)); }
  void wall(bool secret) { list_.emplace_back(new common::title_wall::TitleWall(QStringLiteral("Data"), secret, style_)); }
  void list(list::ListKind kind) { list_.emplace_back(new list::List(kind, style_)); }
  void yaml(HideBlockKind kind) { list_.emplace_back(new yaml_block::HideBlock(kind, style_)); }
  void live_table(ET entity_type) {
    list_.emplace_back(
        new detail_tables::DetailsDynamicTable(style_, background_, std::move(entity_type), target_, actions_));
  }
  void static_table(ET entity_type) {
    list_.emplace_back(new detail_tables::DetailsStaticTable(style_, std::move(entity_type), target_));
  }

  // The pods a workload owns.
  template <typename Owner>
  void owner_pods(const Owner& owner) {
    live_table(ET::PodListWithMetricsOwnerReference{owner.uid, owner.namespace_, owner.selector});
  }

 private:
  ElementList& list_;
  const controls::style::Style& style_;
  std::weak_ptr<watcher::Background> background_;
  QObject* target_;
  std::shared_ptr<controls::table::TableActions> actions_;
};

void compose(const ET& self, const std::string& name, Composer& page) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ET::Node> || std::is_same_v<T, ET::NodeWithMetric>) {
          page.metrics();
          page.tiles({TileKind::NodeStatus, TileKind::NodeHostname, TileKind::NodeInternalIp, TileKind::NodeExternalIp});
          page.tiles({TileKind::NodeOs, TileKind::NodeKernel, TileKind::KubeletVersion, TileKind::KubeProxyVersion});
          page.tiles({TileKind::NodeRoles, TileKind::NodeTaints});
          page.live_table(ET::PodListWithMetricsOnNode{name});
        } else if constexpr (std::is_same_v<T, ET::Namespace>) {
          page.title(common::title::TitleKind::Phase, "Phase");
        } else if constexpr (std::is_same_v<T, ET::Pod> || std::is_same_v<T, ET::PodWithMetric>) {
          page.tiles({TileKind::PodPhase, TileKind::PodIp, TileKind::PodNode, TileKind::HostIp, TileKind::QosClass});
          page.title(common::title::TitleKind::Conditions, "Conditions");
          page.containers(containers::ContainerListKind::Init);
          page.containers(containers::ContainerListKind::Container);
        } else if constexpr (std::is_same_v<T, ET::Deployment>) {
          page.tiles({TileKind::Strategy, TileKind::Selector});
          // A Deployment owns its ReplicaSets, not its pods: none names the Deployment as its
          // owner, so its pods are the ones its selector selects.
          page.live_table(ET::PodListWithMetricsByLabels{value.namespace_, value.selector});
        } else if constexpr (std::is_same_v<T, ET::DaemonSet>) {
          page.tiles({TileKind::Strategy, TileKind::Selector});
          page.owner_pods(value);
        } else if constexpr (std::is_same_v<T, ET::ReplicaSet> || std::is_same_v<T, ET::StatefulSet>) {
          page.owner_pods(value);
        } else if constexpr (std::is_same_v<T, ET::Job>) {
          page.tiles({TileKind::JobStartTime, TileKind::JobCompletionTime, TileKind::JobDuration});
          page.tiles({TileKind::JobStatus, TileKind::JobParallelism, TileKind::JobBackoffLimit,
                      TileKind::JobCompletionMode});
          page.tiles({TileKind::JobCompletions, TileKind::JobFailures});
          page.owner_pods(value);
        } else if constexpr (std::is_same_v<T, ET::CronJob>) {
          page.tiles({TileKind::CronJobSuspended, TileKind::CronJobSchedule, TileKind::CronJobLastSchedule,
                      TileKind::CronJobLastSuccessfulSchedule});
          page.tiles({TileKind::CronJobConcurrencyPolicy, TileKind::CronJobSuccessfulHistoryLimit,
                      TileKind::CronJobFailedHistoryLimit});
          page.live_table(ET::JobListWithOwnerReference{value.uid, value.namespace_});
        } else if constexpr (std::is_same_v<T, ET::ConfigMap>) {
          page.wall(false);
        } else if constexpr (std::is_same_v<T, ET::Secret>) {
          page.tiles({TileKind::SecretType});
          page.wall(true);
        } else if constexpr (std::is_same_v<T, ET::ResourceQuota> || std::is_same_v<T, ET::PodDisruptionBudget> ||
                             std::is_same_v<T, ET::CustomResourceDefinitionEntity>) {
          page.yaml(HideBlockKind::Spec);
          page.yaml(HideBlockKind::Status);
        } else if constexpr (std::is_same_v<T, ET::LimitRange> || std::is_same_v<T, ET::IngressClass> ||
                             std::is_same_v<T, ET::NetworkPolicy>) {
          page.yaml(HideBlockKind::Spec);
        } else if constexpr (std::is_same_v<T, ET::Service>) {
          page.tiles({TileKind::ServiceType, TileKind::ServiceSelector});
          page.tiles({TileKind::ServiceExternalIp, TileKind::ServiceClusterIp});
          page.tiles({TileKind::ServiceSessionAffinity, TileKind::ServiceExternalTrafficPolicy,
                      TileKind::ServiceInternalTrafficPolicy});
          page.list(list::ListKind::ServicePorts);
          page.live_table(ET::PodListWithMetricsByLabels{value.namespace_, value.selector});
        } else if constexpr (std::is_same_v<T, ET::EndpointSlice>) {
          page.list(list::ListKind::EndpointPorts);
          page.static_table(ET::EndpointList{});
        } else if constexpr (std::is_same_v<T, ET::Ingress>) {
          page.tiles({TileKind::IngressClass});
          page.list(list::ListKind::IngressRules);
        } else if constexpr (std::is_same_v<T, ET::PersistentVolume>) {
          page.tiles({TileKind::StorageClaim, TileKind::StoragePhase, TileKind::StorageCapacity}, true);
          page.tiles({TileKind::StorageAccessMode, TileKind::StorageReclaimPolicy, TileKind::StorageVolumeMode,
                      TileKind::StorageClassName});
        } else if constexpr (std::is_same_v<T, ET::PersistentVolumeClaim>) {
          page.tiles({TileKind::StorageVolume, TileKind::StorageRequested, TileKind::StorageCapacity,
                      TileKind::StoragePhase},
                     true);
          page.tiles({TileKind::StorageAccessMode, TileKind::StorageReclaimPolicy, TileKind::StorageVolumeMode,
                      TileKind::StorageClassName});
        } else if constexpr (std::is_same_v<T, ET::StorageClass> || std::is_same_v<T, ET::Role> ||
                             std::is_same_v<T, ET::RoleBinding> || std::is_same_v<T, ET::ClusterRole> ||
                             std::is_same_v<T, ET::ClusterRoleBinding> || std::is_same_v<T, ET::PriorityClass> ||
                             std::is_same_v<T, ET::RuntimeClass> ||
                             std::is_same_v<T, ET::MutatingWebhookConfiguration> ||
                             std::is_same_v<T, ET::ValidatingWebhookConfiguration>) {
          page.yaml(HideBlockKind::Data);
        }
      },
      self.variant());
}

}  // namespace

ElementList ToDetail::to_detail(const entity::EntityType& self, std::string name, controls::style::Style style,
                                std::weak_ptr<watcher::Background> background, QObject* target,
                                std::shared_ptr<controls::table::TableActions> actions) {
  ElementList list;
  list.emplace_back(new common::header_name::EntityHeaderName(style, target));
  list.emplace_back(new common::header_meta::EntityHeaderMeta(style));
  Composer page(list, style, std::move(background), target, std::move(actions));
  compose(self, name, page);
  return list;
}

}  // namespace elements::detail
