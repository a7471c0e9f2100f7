// RowData::from for the program's objects: each kind's row builder, the namespace object row, the rows
// of the lists without a row record (network policies, replication controllers), the row of an object
// that could not be read, and the fallback row with identity and no cells for everything else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "background/row_set/column_sets.h"
#include "background/row_set/entity_rows.h"
#include "kube/time.h"

#if __has_include("background/row_set/entities/custom_resource_definition.h")
#include "background/row_set/entities/custom_resource_definition.h"
#define TIRZO_ROWS_HAVE_CUSTOM_RESOURCES 1
#endif

namespace row_set {

namespace {

using entity::Entity;
using entity::EntityType;

std::string text(std::optional<std::string_view> value) { return std::string(value.value_or("")); }

std::optional<std::string> optional_text(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  return std::string(*value);
}

// Identity and no cells; the row opens the workloads page.
RowData fallback_row(const Entity& entity) {
  const auto meta = entity.metadata();
  return RowData{
      entity,
      RowMeta{text(meta.name()), text(meta.uid()), optional_text(meta.namespace_()), EntityType::Workload{}},
      {}};
}

RowData namespace_row(const Entity& entity, const kube::Object& object) {
  auto name = std::string(object.name());
  return RowData{entity, RowMeta{name, std::string(object.uid()), std::nullopt, EntityType::Namespace{name}}, {}};
}

CellView age_of(const kube::Object& object) {
  const auto created = object.metadata()["creationTimestamp"].string();
  return CellView::Age{created ? kube::parse_rfc3339(*created).value_or(kube::Time{}) : kube::Time{}};
}

// "key=value" of each entry of a string map, in the map's order; entries that are not text are skipped.
std::vector<std::string> pairs(const kube::Value& map) {
  std::vector<std::string> texts;
  if (!map.is_object()) return texts;
  for (const auto& member : map.members()) {
    if (const auto value = member.value.string())
      texts.push_back(std::string(member.key) + "=" + std::string(*value));
  }
  return texts;
}

std::vector<std::string> strings(const kube::Value& list) {
  std::vector<std::string> texts;
  if (!list.is_array()) return texts;
  for (const auto& item : list.items()) {
    if (const auto value = item.string()) texts.emplace_back(*value);
  }
  return texts;
}

std::string count_of(const kube::Value& list) { return std::to_string(list.is_array() ? list.size() : 0); }

CellView namespace_link(const kube::Object& object) {
  const auto namespace_ = text(object.namespace_());
  return CellView::TitleLink{namespace_, EntityType::Namespace{namespace_}};
}

// Columns "name", "namespace", "pod_selector", "types", "ingress_rules", "egress_rules", "age".
RowData network_policy_row(const Entity& entity, const kube::Object& object) {
  auto row = fallback_row(entity);
  const EntityType target = EntityType::NetworkPolicy{row.meta.id, row.meta.name, text(object.namespace_())};
  row.meta.entity_type = target;
  const auto spec = object["spec"];
  row.cells = {CellView::TitleLink{row.meta.name, target},
               namespace_link(object),
               CellView::Tags{pairs(spec["podSelector"]["matchLabels"])},
               CellView::Tags{strings(spec["policyTypes"])},
               CellView::Title{count_of(spec["ingress"])},
               CellView::Title{count_of(spec["egress"])},
               age_of(object)};
  return row;
}

// Columns "name", "namespace", "replica", "selector", "age".
RowData replication_controller_row(const Entity& entity, const kube::Object& object) {
  auto row = fallback_row(entity);
  const auto replicas = object["spec"]["replicas"].int32();
  const auto ready = object["status"]["readyReplicas"].int32();
  row.cells = {CellView::Title{row.meta.name}, namespace_link(object),
               CellView::Ratio{ready.value_or(0), replicas.value_or(1)},
               CellView::Tags{pairs(object["spec"]["selector"])}, age_of(object)};
  return row;
}

// An object its value could not read shows its identity and that it could not be read, nothing of
// what it says besides: its name with the dot of a row that needs attention (why in its tip),
// opening its page; its namespace; then, in the next column, why, in the failed colour.
RowData unreadable_row(const Entity& entity, const Entity::Unreadable& payload) {
  const auto& object = payload.object;
  RowData row{entity,
              RowMeta{std::string(object.name()), std::string(object.uid()), optional_text(object.namespace_()),
                      payload.values->target},
              {}};
  const auto columns = column_set(payload.values->table);
  row.cells.resize(columns.size());
  bool told = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i == 0) {
      row.cells[i] = CellView::WarnLink{row.meta.name, std::vector<CellView::Warning>{{"could not be read", payload.reason}},
                                        row.meta.entity_type};
    } else if (columns[i].name == "namespace") {
      row.cells[i] = namespace_link(object);
    } else if (!told) {
      row.cells[i] = CellView::State{State::failed("could not be read: " + payload.reason)};
      told = true;
    }
  }
  return row;
}

template <class P>
RowData row_of(const Entity& entity, const P& payload) {
  if constexpr (std::is_same_v<P, Entity::PodList>) {
    // A plain pod list has columns of its own.
    if constexpr (requires { payload.row_record().pod_list_row(); }) return payload.row_record().pod_list_row();
    return fallback_row(entity);
  } else if constexpr (std::is_same_v<P, Entity::NodeList>) {
    if constexpr (requires { payload.row_record().node_list_row(); }) return payload.row_record().node_list_row();
    return fallback_row(entity);
  } else if constexpr (requires { payload.row_record().row(); }) {
    return payload.row_record().row();
  } else if constexpr (std::is_same_v<P, Entity::Unreadable>) {
    return unreadable_row(entity, payload);
  } else if constexpr (std::is_same_v<P, Entity::Namespace>) {
    return namespace_row(entity, payload.object);
  } else if constexpr (std::is_same_v<P, Entity::NetworkPolicy>) {
    return network_policy_row(entity, payload.object);
  } else if constexpr (std::is_same_v<P, Entity::ReplicationController>) {
    return replication_controller_row(entity, payload.object);
#ifdef TIRZO_ROWS_HAVE_CUSTOM_RESOURCES
  } else if constexpr (std::is_same_v<P, Entity::CustomResourceDefinitionEntity>) {
    return entities::custom_resource_definition::DynamicObjectWrap{payload.entity_type, payload.object}.row();
#endif
  } else {
    return fallback_row(entity);
  }
}

}  // namespace

RowData RowTraits<Entity>::row(const Entity& entity) {
  return std::visit([&](const auto& payload) { return row_of(entity, payload); }, entity.variant());
}

}  // namespace row_set
