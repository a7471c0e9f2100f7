/*
 * Builds rows for custom resource definitions and for the custom resources they describe. A
 * definition's record copies kind, group, every version name, scope and plural from its spec, and
 * its target addresses the definition object itself. DynamicObjectWrap keeps the received object
 * whole and reads name, uid, namespace and creation time straight from it. Its target() turns a
 * list selection into the address of the single resource.
 */
#include "background/row_set/entities/custom_resource_definition.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"
#include "kube/object_fields.h"

namespace row_set::entities::custom_resource_definition {

CustomResourceDefinition CustomResourceDefinition::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<CustomResourceDefinition>(object, false);
  const auto spec = object["spec"];
  record.kind_ = text_of(spec["names"]["kind"]);
  record.group_ = text_of(spec["group"]);
  // Versions keep their spec order, and each entry adds exactly one element.
  for (const auto version : spec["versions"].items()) record.versions_.push_back(text_of(version["name"]));
  record.scope = text_of(spec["scope"]);
  record.plural_ = text_of(spec["names"]["plural"]);
  return record;
}

std::vector<Column> CustomResourceDefinition::columns() {
  return column_list({{"name", {}}, {"group", {}}, {"version", {}}, {"scope", {}}, {"age", {}}});
}

entity::EntityType CustomResourceDefinition::target() const {
  return entity::EntityType::CustomResourceDefinitionEntity{
      uid_text(), name, "", "v1", "apiextensions.k8s.io", "CustomResourceDefinition", true, "customresourcedefinitions"};
}

RowMeta CustomResourceDefinition::row_meta() const { return entities::row_meta(*this, target()); }

Row CustomResourceDefinition::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  // The first cell shows the kind as plain text, not as a link. The versions follow as tags, one
  // per entry of versions_.
  cells.push_back(title_cell(kind_));
  cells.push_back(title_cell(group_));
  cells.push_back(CellView::Tags{versions_});
  cells.push_back(title_cell(scope));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::CustomResourceDefinitionList{*this}, std::move(meta), std::move(cells)};
}

std::vector<Column> DynamicObjectWrap::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"age", {}}});
}

entity::EntityType DynamicObjectWrap::target() const {
  // Only a list selection is rewritten. Any other selection is returned as it stands.
  const auto* list = entity_type.get_if<entity::EntityType::CustomResourceDefinitionEntityList>();
  if (!list) return entity_type;
  // Example: a list with version v1, group g, kind K and plural ks, holding a resource a in
  // namespace n, gives the single resource a in n with v1, g, K, ks and the list's scope flag. A
  // resource with no namespace gets "".
  return entity::EntityType::CustomResourceDefinitionEntity{std::string(object.uid()),
                                                            std::string(object.name()),
                                                            std::string(object.namespace_().value_or("")),
                                                            list->version,
                                                            list->group,
                                                            list->kind,
                                                            list->cluster_wide,
                                                            list->plural};
}

RowMeta DynamicObjectWrap::row_meta() const {
  // The namespace stays absent when the object has none. The namespace cell in row() shows the
  // empty string instead.
  std::optional<std::string> namespace_;
  if (const auto text = object.namespace_()) namespace_ = std::string(*text);
  return RowMeta{std::string(object.name()), std::string(object.uid()), std::move(namespace_), target()};
}

Row DynamicObjectWrap::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(3);
  cells.push_back(name_cell(meta.name, meta.entity_type));
  cells.push_back(namespace_cell(std::string(object.namespace_().value_or(""))));
  // A missing or unreadable creationTimestamp shows the default kube::Time.
  cells.push_back(age_cell(kube::time_field(object.metadata()["creationTimestamp"]).value_or(kube::Time{})));
  // The row's entity keeps the original selection, not the rewritten target, together with the
  // object.
  return Row{entity::Entity::CustomResourceDefinitionEntity{entity_type, object}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::custom_resource_definition
