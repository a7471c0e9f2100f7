#pragma once

// Which tab a kind opens in a panel, on which page, and whether its list is narrowed by
// namespace.

#include <cstdint>

#include "app/panels/entity_tab_factory.h"
#include "background/entity/entity_type.h"

namespace panels {

// True for the single-object kinds (a pod, a node, one custom resource …), which open a detail
// tab; every other kind opens a list tab.
bool opens_detail(const ::entity::EntityType& entity_type);

// The page a link's page number opens; numbers the links do not use open the default page.
DetailPage page_of_link(std::uint8_t tab);

// True for the kinds whose list tab offers the namespace filter (namespaced kinds).
bool has_namespace_filter(const ::entity::EntityType& entity_type);

}  // namespace panels
