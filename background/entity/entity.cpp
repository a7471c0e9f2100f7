/*
 * Gives Entity its out-of-line copy, move and destructor, and a metadata accessor that works
 * across the alternatives. Compile-time checks tie each alternative's INDEX to its variant
 * position and bound the size of Entity.
 */
#include "background/entity/entity.h"

namespace entity {

namespace {

template <typename T>
concept HoldsRecord = requires(const T& t) { t.row_record().metadata(); };
template <typename T>
concept HoldsObject = requires(const T& t) { t.object; };
template <typename T>
concept HoldsMetrics = requires(const T& t) { t.metrics.metadata(); };

// Every alternative's INDEX is its position in the variant.
template <std::size_t... I>
constexpr bool indexes_match(std::index_sequence<I...>) {
  // A fold of && over every position, so one misplaced INDEX fails the static_assert below.
  return ((std::variant_alternative_t<I, Entity::Variant>::INDEX == I) && ...);
}
static_assert(Entity::COUNT == 81);
static_assert(indexes_match(std::make_index_sequence<Entity::COUNT>{}));
// Rows of the pod tables hold the largest alternative that is not boxed.
static_assert(sizeof(Entity) <= sizeof(Entity::PodListWithMetrics) + alignof(Entity::Variant));

}  // namespace

Entity::Entity(const Entity&) = default;
Entity::Entity(Entity&&) noexcept = default;
Entity& Entity::operator=(const Entity&) = default;
Entity& Entity::operator=(Entity&&) noexcept = default;
Entity::~Entity() = default;

// The concepts are tested in order: a row record wins over a stored object, which wins over
// metrics. An alternative with none of them gives an empty ObjectMeta.
kube::ObjectMeta Entity::metadata() const {
  return std::visit(
      []<typename T>(const T& value) -> kube::ObjectMeta {
        if constexpr (HoldsRecord<T>)
          return value.row_record().metadata();
        else if constexpr (HoldsObject<T>)
          return kube::ObjectMeta::of_object(value.object);
        else if constexpr (HoldsMetrics<T>)
          return kube::ObjectMeta::of_object(value.metrics);
        else
          return {};
      },
      value_);
}

}  // namespace entity
