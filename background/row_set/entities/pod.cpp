#include "background/row_set/entities/pod.h"

#include <string>

#include <boost/uuid/uuid.hpp>

#include "background/common/memory_ext.h"
#include "background/entity/entity.h"
#include "background/row_set/entities/shared_target.h"
#include "background/row_set/link_target.h"
#include "background/row_set/uuid_text.h"
#include "kube/object_fields.h"
#include "kube/quantity.h"

namespace row_set::entities::pod {

namespace {

// The time since the last restart: the first container that restarted, if its last state says when
// it terminated. Later containers are not consulted.
std::optional<kube::Time> last_restart_of(const kube::Value& statuses) {
  for (const auto status : statuses.items()) {
    if (status["restartCount"].int32().value_or(0) <= 0) continue;
    return kube::time_field(status["lastState"]["terminated"]["finishedAt"]);
  }
  return std::nullopt;
}

std::optional<std::vector<std::pair<std::string, std::string>>> warnings_of(const kube::Value& status) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto condition : status["conditions"].items()) {
    const auto message = condition["message"].string();
    if (!message) continue;
    pairs.emplace_back(std::string(condition["reason"].string_or("")), std::string(*message));
  }
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

// The sum of one usage over the containers of a metrics record; nullopt when an entry cannot be read
// or the sum leaves the quantity's range, so that no wrong number is shown.
std::optional<kube::Quantity> usage_sum(const kube::Object& metrics, std::string_view resource) {
  kube::Quantity sum;
  for (const auto container : metrics["containers"].items()) {
    const auto text = container["usage"][resource].string();
    if (!text) return std::nullopt;
    const auto quantity = kube::Quantity::parse(*text);
    if (!quantity) return std::nullopt;
    const auto added = sum.checked_add(*quantity);
    if (!added) return std::nullopt;
    sum = *added;
  }
  return sum;
}

cell_view::Container cell_of(const Container& container) {
  return cell_view::Container{container.name, container.state, container.message, container.ready};
}

CellView containers_cell(const std::vector<Container>& containers) {
  CellView::Containers cell;
  cell.containers.reserve(containers.size());
  for (const auto& container : containers) cell.containers.push_back(cell_of(container));
  return cell;
}

CellView name_cell_of(const Pod& pod, LinkTarget target) {
  if (!pod.warnings) return name_cell(pod.name, std::move(target));
  return CellView::WarnLink{pod.name, *pod.warnings, std::move(target)};
}

CellView last_restart_cell(const std::optional<kube::Time>& time) {
  if (!time) return title_cell("-");
  return CellView::Age{*time, true};
}

CellView node_cell(const std::optional<std::string>& node) {
  if (!node) return title_cell("-");
  thread_local SharedTargets targets;
  auto target = shared_target(targets, *node, [&] {
    return entity::EntityType(entity::EntityType::NodeWithMetric{uuid_text(boost::uuids::uuid{}), *node});
  });
  return CellView::TitleLink{*node, std::move(target)};
}

}  // namespace

Pod Pod::from_object(const kube::Value& object) {
  Pod pod;
  static_cast<entity::CommonFields&>(pod) = entity::CommonFields::read(object);
  if (!pod.namespace_) pod.namespace_.emplace();
  const auto status = object["status"];
  const auto statuses = status["containerStatuses"];
  pod.containers.reserve(statuses.size());
  for (const auto container : statuses.items()) {
    pod.containers.push_back(container_entry(container));
    pod.restart += container["restartCount"].int32().value_or(0);
  }
  pod.status = pod_status(object);
  pod.warnings = warnings_of(status);
  pod.last_restart = last_restart_of(statuses);
  if (const auto node = object["spec"]["nodeName"].string()) pod.node = std::string(*node);
  pod.pod_ip = status["podIP"].string_or("");
  return pod;
}

Pod Pod::with_metrics(const std::optional<kube::Object>& metrics) const {
  Pod pod = *this;
  if (!metrics) return pod;
  const auto cpu_sum = usage_sum(*metrics, "cpu");
  const auto memory_sum = usage_sum(*metrics, "memory");
  pod.cpu = cpu_sum ? common::memory_ext::to_full_cpu(*cpu_sum) : "-";
  pod.memory = memory_sum ? common::memory_ext::to_memory_human(*memory_sum) : "-";
  return pod;
}

std::vector<Column> Pod::columns() {
  return column_list({{"name", {}},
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

entity::EntityType Pod::target() const {
  return entity::EntityType::PodWithMetric{uuid_text(uid), name, namespace_.value_or(std::string{})};
}

RowMeta Pod::row_meta() const { return entities::row_meta(*this, target()); }

Row Pod::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(11);
  cells.push_back(name_cell_of(*this, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(cpu));
  cells.push_back(title_cell(memory));
  cells.push_back(containers_cell(containers));
  cells.push_back(count_cell(restart));
  cells.push_back(last_restart_cell(last_restart));
  cells.push_back(node_cell(node));
  cells.push_back(title_cell(pod_ip));
  cells.push_back(age_cell(created));
  cells.push_back(CellView::State{status});
  return Row{entity::Entity::PodListWithMetrics{*this}, std::move(meta), std::move(cells)};
}

Row Pod::pod_list_row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell_of(*this, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(containers_cell(containers));
  cells.push_back(count_cell(restart));
  cells.push_back(age_cell(created));
  cells.push_back(CellView::State{status});
  return Row{entity::Entity::PodList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::pod
