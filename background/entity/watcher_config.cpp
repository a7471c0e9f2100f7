#include "background/entity/watcher_config.h"

#include <string>
#include <string_view>
#include <utility>

#include "background/entity/entity_type.h"
#include "background/entity/entity_type_shape.h"

namespace entity {
namespace {

constexpr std::uint32_t METRICS_TIMEOUT_SECONDS = 30;

// Names come from the cluster: escape them as the API server's field-selector grammar
// expects, so that no "," or "=" in a name can add or change a requirement.
std::string escape_field_value(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char c : value) {
    if (c == '\\' || c == ',' || c == '=') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string name_selector(std::string_view name) { return "metadata.name=" + escape_field_value(name); }

}  // namespace

WatcherConfig EntityType::watcher_config() const {
  WatcherConfig config;
  std::visit(
      [&config](const auto& value) {
        using V = std::remove_cvref_t<decltype(value)>;
        if constexpr (shape::is_object<V> || std::is_same_v<V, CustomResourceDefinitionEntity> ||
                      std::is_same_v<V, NodeMetric> || std::is_same_v<V, Namespace>) {
          config.field_selector = name_selector(value.name);
        } else if constexpr (std::is_same_v<V, PodListWithMetricsOnNode>) {
          config.field_selector = "spec.nodeName=" + escape_field_value(value.node_name);
        } else if constexpr (std::is_same_v<V, Event>) {
          auto selector = "involvedObject.kind=" + escape_field_value(value.kind) +
                          ",involvedObject.name=" + escape_field_value(value.name);
          // Read from every namespace, the events of a cluster-scoped object are those that name no
          // namespace for it, as kubectl describe selects them.
          if (!value.namespace_) selector += ",involvedObject.namespace=";
          config.field_selector = std::move(selector);
        } else if constexpr (std::is_same_v<V, PodListWithMetricsOwnerReference> ||
                             std::is_same_v<V, PodListWithMetricsByLabels>) {
          config.label_selector = selector_text(value.selector);
        } else if constexpr (std::is_same_v<V, NodeListMetric> || std::is_same_v<V, PodMetric>) {
          config.timeout = METRICS_TIMEOUT_SECONDS;
        }
      },
      value_);
  return config;
}

}  // namespace entity
