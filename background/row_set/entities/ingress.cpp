/*
 * Builds rows for ingresses and ingress classes. An ingress record flattens its spec.rules into
 * one display text and keeps its class name. An ingress class record keeps its controller. As in
 * the other kinds, row() takes its link target from row_meta(), so the name cell links to the
 * object itself.
 */
#include "background/row_set/entities/ingress.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace ingress {

// Each path becomes "path → service:port". The paths of one rule are joined with ", ", and then
// the rules are joined the same way, so the result does not show where one rule ends. Example: one
// rule with /api to web:80 and / to ui:8080 gives "/api → web:80, / → ui:8080".
std::string rules_text(const kube::Value& spec) {
  std::vector<std::string> rule_texts;
  for (const auto rule : spec["rules"].items()) {
    std::vector<std::string> path_texts;
    for (const auto path : rule.at_path({"http", "paths"}).items()) {
      // Only the backend's service name and its numeric port are read.
      const auto service = path.at_path({"backend", "service"});
      path_texts.push_back(text_of(path["path"]) + " \u2192 " + text_of(service["name"]) + ":" +
                           std::to_string(count_of(service.at_path({"port", "number"}))));
    }
    rule_texts.push_back(join(path_texts, ", "));
  }
  return join(rule_texts, ", ");
}

Ingress Ingress::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<Ingress>(object, true);
  const auto spec = object["spec"];
  record.rules = rules_text(spec);
  record.class_ = text_of(spec["ingressClassName"]);
  return record;
}

std::vector<Column> Ingress::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"rules", {}}, {"class", {}}, {"age", {}}});
}

entity::EntityType Ingress::target() const {
  return entity::EntityType::Ingress{uid_text(), name, namespace_.value_or(std::string{})};
}

RowMeta Ingress::row_meta() const { return entities::row_meta(*this, target()); }

Row Ingress::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(rules));
  cells.push_back(title_cell(class_));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::IngressList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace ingress

namespace ingress_class {

IngressClass IngressClass::from_object(const kube::Value& object) {
  // The target below carries only the uid and name, with no namespace, and the row has no
  // namespace column.
  auto record = record_with_common_fields<IngressClass>(object, false);
  record.controller = text_of(object.at_path({"spec", "controller"}));
  return record;
}

std::vector<Column> IngressClass::columns() { return column_list({{"name", {}}, {"controller", {}}, {"age", {}}}); }

entity::EntityType IngressClass::target() const { return entity::EntityType::IngressClass{uid_text(), name}; }

RowMeta IngressClass::row_meta() const { return entities::row_meta(*this, target()); }

Row IngressClass::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(controller));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::IngressClassList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace ingress_class

}  // namespace row_set::entities
