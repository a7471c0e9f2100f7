#include "background/row_set/entities/persistent_volumes.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"

namespace row_set::entities {

namespace {

std::string access_modes(const kube::Value& spec) { return join(texts_of(spec["accessModes"]), ", "); }

}  // namespace

State storage_status(const kube::Value& object) {
  if (const auto grace = object.at_path({"metadata", "deletionGracePeriodSeconds"}); grace.is_integer()) {
    return grace.int64() == 0 ? State::terminating("Terminated") : State::terminating();
  }
  auto phase = text_of(object.at_path({"status", "phase"}));
  if (phase == "Lost") return State::failed(std::move(phase));
  return State::from(std::move(phase));
}

namespace persistent_volume {

PersistentVolume PersistentVolume::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<PersistentVolume>(object, false);
  const auto spec = object["spec"];
  record.capacity = text_of(spec["capacity"]["storage"]);
  record.status = storage_status(object);
  record.access_mode = access_modes(spec);
  record.claim = object_reference_of(spec["claimRef"]);
  record.reclaim_policy = text_of(spec["persistentVolumeReclaimPolicy"]);
  record.volume_mode = text_of(spec["volumeMode"]);
  record.storage_class = text_of(spec["storageClassName"]);
  record.reason = text_of(object.at_path({"status", "reason"}));
  return record;
}

std::vector<Column> PersistentVolume::columns() {
  return column_list({{"name", {}},
                      {"capacity", {}},
                      {"status", {}},
                      {"access_mode", {}},
                      {"claim", {}},
                      {"reclaim_policy", {}},
                      {"volume_mode", {}},
                      {"storage_class", {}},
                      {"reason", {}},
                      {"age", {}}});
}

entity::EntityType PersistentVolume::target() const { return entity::EntityType::PersistentVolume{uid_text(), name}; }

RowMeta PersistentVolume::row_meta() const { return entities::row_meta(*this, target()); }

Row PersistentVolume::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(10);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(title_cell(capacity));
  cells.push_back(CellView::State{status});
  cells.push_back(title_cell(access_mode));
  cells.push_back(CellView::from(link_reference(claim)));
  cells.push_back(title_cell(reclaim_policy));
  cells.push_back(title_cell(volume_mode));
  cells.push_back(title_cell(storage_class));
  cells.push_back(title_cell(reason));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::PersistentVolumeList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace persistent_volume

namespace persistent_volume_claims {

PersistentVolumeClaim PersistentVolumeClaim::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<PersistentVolumeClaim>(object, true);
  const auto spec = object["spec"];
  record.capacity = text_of(object.at_path({"status", "capacity", "storage"}));
  record.status = storage_status(object);
  record.volume = text_of(spec["volumeName"]);
  record.access_mode = access_modes(spec);
  record.volume_mode = text_of(spec["volumeMode"]);
  record.storage_class = text_of(spec["storageClassName"]);
  return record;
}

std::vector<Column> PersistentVolumeClaim::columns() {
  return column_list({{"name", {}},
                      {"namespace", {}},
                      {"capacity", {}},
                      {"status", {}},
                      {"volume", {}},
                      {"access_mode", {}},
                      {"volume_mode", {}},
                      {"storage_class", {}},
                      {"age", {}}});
}

entity::EntityType PersistentVolumeClaim::target() const {
  return entity::EntityType::PersistentVolumeClaim{uid_text(), name, namespace_.value_or(std::string{})};
}

RowMeta PersistentVolumeClaim::row_meta() const { return entities::row_meta(*this, target()); }

Row PersistentVolumeClaim::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(9);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(capacity));
  cells.push_back(CellView::State{status});
  cells.push_back(title_cell(volume));
  cells.push_back(title_cell(access_mode));
  cells.push_back(title_cell(volume_mode));
  cells.push_back(title_cell(storage_class));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::PersistentVolumeClaimList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace persistent_volume_claims

}  // namespace row_set::entities
