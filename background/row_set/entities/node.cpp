#include "background/row_set/entities/node.h"

#include <utility>

#include "background/common/memory_ext.h"
#include "background/entity/entity.h"
#include "background/row_set/uuid_text.h"
#include "kube/quantity.h"

namespace row_set::entities::node {

namespace {

std::string readiness_of(const kube::Value& object) {
  std::string text = "Unknown";
  for (const auto condition : object["status"]["conditions"].items()) {
    if (condition["type"].string() != "Ready") continue;
    text = condition["status"].string() == "True" ? "Ready" : "NotReady";
    break;
  }
  if (object["spec"]["unschedulable"].boolean().value_or(false)) text += ",SchedulingDisabled";
  return text;
}

std::string memory_text(const kube::Value& usage) {
  const auto quantity = kube::Quantity::parse(usage.string_or(""));
  if (!quantity) return "-";
  const auto bytes = quantity->to_bytes();
  if (!bytes) return "-";
  return common::memory_ext::to_memory_human(static_cast<double>(*bytes));
}

}  // namespace

Node Node::from_object(const kube::Value& object) {
  Node node;
  static_cast<entity::CommonFields&>(node) = entity::CommonFields::read(object);
  node.namespace_.reset();
  const auto status = object["status"];
  node.version = status["nodeInfo"]["kubeletVersion"].string_or("");
  const auto phase = status["phase"].string_or("");
  node.conditions = phase.empty() ? readiness_of(object) : std::string(phase);
  return node;
}

Node Node::with_metrics(const std::optional<kube::Object>& metrics) const {
  Node node = *this;
  if (!metrics) return node;
  const auto usage = (*metrics)["usage"];
  node.memory = memory_text(usage["memory"]);
  node.cpu = common::memory_ext::to_full_cpu(usage["cpu"].string_or(""));
  return node;
}

std::vector<Column> Node::columns() {
  return column_list({{"name", {}}, {"cpu", {}}, {"memory", {}}, {"version", {}}, {"age", {}}, {"conditions", {}}});
}

entity::EntityType Node::target() const { return entity::EntityType::Node{uuid_text(uid), name}; }

RowMeta Node::row_meta() const { return entities::row_meta(*this, target()); }

Row Node::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell(name, entity::EntityType::NodeWithMetric{meta.id, name}));
  cells.push_back(title_cell(cpu));
  cells.push_back(title_cell(memory));
  cells.push_back(title_cell(version));
  cells.push_back(age_cell(created));
  cells.push_back(title_cell(conditions));
  return Row{entity::Entity::NodeListWithMetrics{*this}, std::move(meta), std::move(cells)};
}

Row Node::node_list_row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(4);
  cells.push_back(name_cell(name, entity::EntityType::NodeWithMetric{meta.id, name}));
  cells.push_back(title_cell(version));
  cells.push_back(age_cell(created));
  cells.push_back(title_cell(conditions));
  return Row{entity::Entity::NodeList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::node
