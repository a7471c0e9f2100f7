#pragma once

// The lists of built-in kinds whose items Kubernetes merges one by one (patchMergeKey and
// patchStrategy "merge" in k8s.io/api), as kubectl edit's three-way strategic merge does.

#include <optional>
#include <string_view>

#include "background/watcher/operations/field_path.h"

namespace watcher::operations {

// How an item of a list is told apart from the others.
struct MergeKey {
  // The item's field that names it; empty where the items are strings that name themselves (a set).
  std::string_view field;
};

// The merge key of the list at `list` (the keys from the object's root, list items left out:
// spec.template.spec.containers.env) in an object of `api_version` and `kind`; nothing for a
// list that is replaced whole, and for every list of a custom resource.
std::optional<MergeKey> merge_key(std::string_view api_version, std::string_view kind, const FieldPath& list);

}  // namespace watcher::operations
