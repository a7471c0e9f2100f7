#pragma once

// The navigation targets built from what the program holds about an object: a received object or
// table row, an owner reference of an object, and an object reference. They are the values the
// actions send to the backend and the links of detail pages open (EntityType::from).

#include "background/entity/entity_type.h"
#include "kube/object_fields.h"
#include "kube/object_meta.h"

namespace entity {

// An object's metadata (its labels and namespace are read) with one of its owner references (its
// kind, name and uid are read). The owner reference's texts point into the same document.
struct ObjectMetaOwnerReference {
  kube::ObjectMeta meta;
  kube::OwnerReference owner;
};

}  // namespace entity
