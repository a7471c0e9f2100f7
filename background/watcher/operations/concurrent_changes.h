#pragma once

// The check of a save against what the cluster changed since the page showed the object: the
// user's changes are written over the cluster's, never instead of them. Values are compared
// exactly (numbers by value, null as absent, a Secret's data by its bytes, nothing else alike),
// as both sides come from the server. Where both changed a list whose items Kubernetes merges
// by key (merge_keys.h), the lists merge item by item and field by field, as kubectl edit's
// three-way strategic merge does, in the order of the side that moved items (list_order.h);
// every other value both changed to different values refuses the save, as do two different
// orders of one list. A Secret's stringData is a write of its data, where the server stores it.

#include <expected>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "background/watcher/operations/edit_patch.h"
#include "background/watcher/operations/status_subresource.h"

namespace watcher::operations {

// The user's changes with the cluster's changes to other items of a list merged into the list
// the user wrote (the merge patch writes it whole); or the fields that both changed to
// different values, and the items the user removed or changed that the cluster changed or
// removed meanwhile, named as in "spec.template.spec.containers[name=web].image" (a Secret's
// data by its key, never its value: "data.password"; a list both reordered as
// "spec.template.spec.initContainers (the order of its items)"). The status counts only where a
// write stores it; the fields the API server sets never count.
std::expected<UserChanges, std::vector<std::string>> merge_concurrent_changes(const UserChanges& changes,
                                                                              const boost::json::object& base,
                                                                              const boost::json::object& live,
                                                                              StatusOnWrite status);

}  // namespace watcher::operations
