/*
 * Builds storage class rows. StorageClass does not derive from CommonFields, so from_object copies
 * name, namespace and uid out of the common read and drops the creation time. The record then
 * supplies its own uid_text, metadata and row_meta where other kinds use the shared helpers.
 */
#include "background/row_set/entities/storage_class.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_fields.h"
#include "background/row_set/uuid_text.h"

namespace row_set::entities::storage_class {

StorageClass StorageClass::from_object(const kube::Value& object) {
  // The creation time is read here but never kept.
  const auto common = entity::CommonFields::read(object);
  StorageClass record;
  record.name = common.name;
  record.namespace_ = common.namespace_;
  record.uid = common.uid;
  const auto is_default = object.at_path({"metadata", "annotations", "storageclass.kubernetes.io/is-default-class"});
  // A string annotation is shown as written, for example "true". An absent annotation, or one that
  // is not a string, shows "-".
  record.default_class = is_default.is_string() ? text_of(is_default) : "-";
  record.provisioner = text_of(object["provisioner"]);
  record.reclaim_policy = text_of(object["reclaimPolicy"]);
  record.volume_binding_mode = text_of(object["volumeBindingMode"]);
  // Stored as text; a missing or non-boolean field shows "false".
  record.allow_volume_expansion = flag_text(flag_of(object["allowVolumeExpansion"]));
  return record;
}

std::vector<Column> StorageClass::columns() {
  return column_list({{"name", {}},
                      {"default_class", {}},
                      {"provisioner", {}},
                      {"reclaim_policy", {}},
                      {"volume_binding_mode", {}},
                      {"allow_volume_expansion", {}}});
}

std::string StorageClass::uid_text() const { return uuid_text(uid); }

kube::ObjectMeta StorageClass::metadata() const { return kube::ObjectMeta::of_fields(name, namespace_, uid_text()); }

entity::EntityType StorageClass::target() const { return entity::EntityType::StorageClass{uid_text(), name}; }

// Built directly because entities::row_meta takes CommonFields, which this record does not have.
RowMeta StorageClass::row_meta() const { return RowMeta{name, uid_text(), namespace_, target()}; }

Row StorageClass::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(6);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(default_class));
  cells.push_back(title_cell(provisioner));
  cells.push_back(title_cell(reclaim_policy));
  cells.push_back(title_cell(volume_binding_mode));
  cells.push_back(title_cell(allow_volume_expansion));
  return Row{entity::Entity::StorageClassList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::storage_class
