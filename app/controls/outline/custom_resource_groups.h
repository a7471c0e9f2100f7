#pragma once

// The sidebar groups of the cluster's custom resource definitions: one group per API group,
// sorted by group name, each holding one entry per version of each of its definitions, sorted
// by kind. Names compare byte by byte, so "Zeta" sorts before "alpha" and a name before every
// longer name it begins.

#include <vector>

#include "app/controls/outline/outline_item.h"

// The row model's headers name variables `slots`, which Qt defines as a keyword macro.
#pragma push_macro("slots")
#undef slots
#include "background/row_set/entity_rows.h"
#pragma pop_macro("slots")

namespace controls::outline {

// Rows that are not definitions are skipped; a definition without versions adds no entry, and
// a group without entries is not shown (it would look like an entry).
std::vector<OutlineItem> custom_resource_groups(const row_set::DataRowsMerger& rows);

}  // namespace controls::outline
