#pragma once

// The order of a list whose items Kubernetes merges by key (merge_keys.h), after the user's
// and the cluster's changes to it were merged: order carries meaning there (init containers
// run in order, a pod's default container is its first, env entries refer to earlier ones).

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace watcher::operations {

// The order of the names in `kept` (each one in `mine` or `theirs`), given the names of the
// list's items as the page showed them (`base`), as the user wrote them (`mine`) and as the
// cluster has them now (`theirs`). The side that moved items leads and keeps its order, the
// user's where neither did. An item only the other side added goes right after the item it
// follows there (the nearest earlier one that stays; first where none), behind what the leading
// side added after that same item; items it added in a row stay in a row. So an added item never
// comes before the item it followed. Nothing where both moved items into different orders.
std::optional<std::vector<std::string>> merged_order(const std::vector<std::string>& base,
                                                     const std::vector<std::string>& mine,
                                                     const std::vector<std::string>& theirs,
                                                     const std::set<std::string>& kept);

}  // namespace watcher::operations
