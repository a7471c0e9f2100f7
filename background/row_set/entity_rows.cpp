#include "background/row_set/entity_rows.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace row_set {

namespace {

using entity::Entity;
using entity::EntityType;
using entity::RecordKind;

bool same(const kube::Object& a, const kube::Object& b) { return a.value() == b.value(); }

bool same(const std::optional<kube::Object>& a, const std::optional<kube::Object>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return same(*a, *b);
}

template <class P>
bool payload_equal(const P& a, const P& b) {
  bool equal = true;
  if constexpr (requires { a.row_record(); }) equal = equal && a.row_record() == b.row_record();
  if constexpr (requires { a.object; }) equal = equal && same(a.object, b.object);
  if constexpr (requires { a.metrics; }) equal = equal && same(a.metrics, b.metrics);
  if constexpr (requires { a.entity_type; }) equal = equal && a.entity_type == b.entity_type;
  if constexpr (requires { a.container; }) equal = equal && same(a.container, b.container);
  if constexpr (requires { a.status; }) equal = equal && same(a.status, b.status);
  if constexpr (requires { a.key; }) equal = equal && a.key == b.key && a.value == b.value;
  return equal;
}

// The received object whose metadata a payload carries: what Entity::metadata reads, for the
// payloads that are no record.
template <class P>
const kube::Object* object_of(const P& payload) {
  if constexpr (requires { payload.object.metadata(); }) {
    return &payload.object;
  } else if constexpr (requires { payload.metrics.metadata(); }) {
    return &payload.metrics;
  } else {
    return nullptr;
  }
}

// The texts the kind's row shows for a metrics record: a record joined with it carries them, whatever
// else it holds.
template <RecordKind K>
UsageTexts usage_texts(const kube::Object& metrics) {
  auto joined = entity::RowRecord<K>{}.with_metrics(metrics);
  return {std::move(joined.cpu), std::move(joined.memory)};
}

}  // namespace

// Records keep name, namespace and uid as fields; their metadata() is made of just those.
RowUid RowTraits<Entity>::uid(const Entity& entity) {
  return std::visit(
      [](const auto& payload) {
        if constexpr (requires { payload.row_record().metadata(); }) {
          return RowUid(payload.row_record().uid);
        } else if (const auto* object = object_of(payload)) {
          return RowUid::of_text(object->uid());
        } else {
          return RowUid::of_text("");
        }
      },
      entity.variant());
}

ObjectKey RowTraits<Entity>::key(const Entity& entity) {
  return std::visit(
      [](const auto& payload) -> ObjectKey {
        if constexpr (requires { payload.row_record().metadata(); }) {
          const auto& record = payload.row_record();
          if (!record.namespace_) return {record.name, std::nullopt};
          return {record.name, std::string_view(*record.namespace_)};
        } else if (const auto* object = object_of(payload)) {
          return {object->name(), object->namespace_()};
        } else {
          return {};
        }
      },
      entity.variant());
}

bool RowTraits<Entity>::equal(const Entity& stored, const Entity& pushed) {
  if (stored.index() != pushed.index()) return false;
  return std::visit(
      [&](const auto& payload) {
        using P = std::decay_t<decltype(payload)>;
        return payload_equal(payload, *pushed.get_if<P>());
      },
      stored.variant());
}

MetricsRole RowTraits<Entity>::metrics_role(const Entity& entity) {
  if (entity.is<Entity::PodListWithMetrics>() || entity.is<Entity::PodWithMetric>()) {
    return MetricsRole::TakesPodMetrics;
  }
  if (entity.is<Entity::NodeListWithMetrics>() || entity.is<Entity::NodeWithMetric>()) {
    return MetricsRole::TakesNodeMetrics;
  }
  if (entity.is<Entity::PodMetric>()) return MetricsRole::PodMetrics;
  if (entity.is<Entity::NodeMetric>()) return MetricsRole::NodeMetrics;
  return MetricsRole::None;
}

bool RowTraits<Entity>::has_metrics(const Entity& entity) {
  return std::visit(
      [](const auto& payload) {
        if constexpr (requires { payload.metrics.has_value(); }) {
          return payload.metrics.has_value();
        } else {
          return false;
        }
      },
      entity.variant());
}

RowTraits<Entity>::KeptMetrics RowTraits<Entity>::keep_metrics(const Entity& record, const EntityType& table) {
  const bool texts = table.is<EntityType::PodListWithMetrics>() || table.is<EntityType::PodListWithMetricsOnNode>() ||
                     table.is<EntityType::PodListWithMetricsOwnerReference>() ||
                     table.is<EntityType::PodListWithMetricsByLabels>() || table.is<EntityType::NodeListWithMetrics>();
  if (const auto* pod = record.get_if<Entity::PodMetric>()) {
    if (texts) return usage_texts<RecordKind::Pod>(pod->metrics);
    return pod->metrics;
  }
  if (const auto* node = record.get_if<Entity::NodeMetric>()) {
    if (texts) return usage_texts<RecordKind::Node>(node->metrics);
    return node->metrics;
  }
  return kube::Object{};
}

Entity RowTraits<Entity>::with_metrics(Entity entity, const KeptMetrics* metrics) {
  const auto* texts = metrics ? std::get_if<UsageTexts>(metrics) : nullptr;
  std::optional<kube::Object> usage;
  if (const auto* record = metrics ? std::get_if<kube::Object>(metrics) : nullptr) usage = *record;
  std::visit(
      [&](auto& payload) {
        if constexpr (requires { payload.record.cpu = texts->cpu; payload.record.memory = texts->memory; }) {
          // A record row shows the texts its record carries.
          if (texts) {
            payload.record.cpu = texts->cpu;
            payload.record.memory = texts->memory;
          }
        } else if constexpr (requires { payload.metrics = usage; }) {
          payload.metrics = std::move(usage);
        }
      },
      entity.variant());
  return entity;
}

// The other three templates are instantiated in units of their own (entity_data_rows.cpp,
// entity_rows_merger.cpp, entity_row_set.cpp): together they made the heaviest unit of the build.
template struct BasicRowData<Entity>;

}  // namespace row_set
