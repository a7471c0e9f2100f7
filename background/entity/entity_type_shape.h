#pragma once

// Compile-time questions about EntityType's alternatives, for the files that implement its
// operations by payload shape.

#include <cstddef>
#include <type_traits>

#include "background/entity/entity_type.h"

namespace entity::shape {

template <template <std::size_t> class Shape, typename T>
inline constexpr bool is = false;
template <template <std::size_t> class Shape, std::size_t I>
inline constexpr bool is<Shape, Shape<I>> = true;

// Alternatives that name one object by uid and name (cluster-scoped or namespaced).
template <typename T>
inline constexpr bool is_object = is<ClusterObject, T> || is<NamespacedObject, T> || is<SelectorObject, T>;

}  // namespace entity::shape
