#include "background/row_set/entities/namespace.h"

#include <utility>

#include "background/entity/entity.h"

namespace row_set::entities::namespace_ {

Namespace Namespace::from_object(const kube::Value& object) {
  Namespace record;
  static_cast<entity::CommonFields&>(record) = entity::CommonFields::read(object);
  record.namespace_.reset();
  record.phase = object["status"]["phase"].string_or("");
  return record;
}

std::vector<Column> Namespace::columns() { return column_list({{"name", {}}, {"phase", {}}, {"age", {}}}); }

entity::EntityType Namespace::target() const { return entity::EntityType::Namespace{name}; }

RowMeta Namespace::row_meta() const { return entities::row_meta(*this, target()); }

Row Namespace::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(phase));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::NamespaceList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::namespace_
