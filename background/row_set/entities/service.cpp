/*
 * Reads a namespaced service into display texts and a label map, and builds its eight-cell row.
 * from_object keeps addresses and ports as text and spec.selector as a plain map. target turns a
 * non-empty map into a matchLabels-only selector so the service's page can list the selected pods.
 * row shows the same map as key=value tags.
 */
#include "background/row_set/entities/service.h"

#include <map>
#include <string>
#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities::service {

Service Service::from_object(const kube::Value& object) {
  // true: the service is namespaced, so a missing namespace becomes "".
  auto record = record_with_common_fields<Service>(object, true);
  const auto spec = object["spec"];
  record.type = text_of(spec["type"]);
  // Non-string entries in either address list are skipped.
  record.cluster_ip = texts_of(spec["clusterIPs"]);
  record.external_ip = texts_of(spec["externalIPs"]);
  // Each port is kept as text, such as "80/TCP (http)", in received order.
  for (const auto port : spec["ports"].items()) record.ports.push_back(port_text(port));
  // A selector that does not read is kept as none: it selects no pods, where its readable part
  // alone would select more than the service does.
  record.selector = string_map_of(spec["selector"]).value_or(std::map<std::string, std::string>{});
  return record;
}

std::vector<Column> Service::columns() {
  return column_list({{"name", {}},
                      {"namespace", {}},
                      {"type", {}},
                      {"cluster_ip", {}},
                      {"external_ip", {}},
                      {"ports", {}},
                      {"selector", {}},
                      {"age", {}}});
}

entity::EntityType Service::target() const {
  entity::PodSelector pod_selector;
  // An empty map leaves pod_selector default-constructed instead of becoming a LabelSelector with
  // no labels.
  if (!selector.empty()) pod_selector = entity::LabelSelector{selector, std::nullopt};
  return entity::EntityType::Service{uid_text(), name, namespace_.value_or(std::string{}), std::move(pod_selector)};
}

RowMeta Service::row_meta() const { return entities::row_meta(*this, target()); }

Row Service::row() const {
  auto meta = row_meta();
  std::vector<std::string> selector_tags;
  selector_tags.reserve(selector.size());
  // std::map iterates by key, so {"tier": "web", "app": "x"} gives the tags "app=x" then
  // "tier=web".
  for (const auto& [key, value] : selector) selector_tags.push_back(key + "=" + value);
  std::vector<CellView> cells;
  // The eight cells follow the order of columns().
  cells.reserve(8);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(type));
  cells.push_back(CellView::Tags{cluster_ip});
  cells.push_back(CellView::Tags{external_ip});
  cells.push_back(CellView::Tags{ports});
  cells.push_back(CellView::Tags{std::move(selector_tags)});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::ServiceList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::service
