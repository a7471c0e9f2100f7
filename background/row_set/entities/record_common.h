#pragma once

// Starting a record from the common fields, for the record builders' .cpp files.

#include <string>

#include "background/entity/row_record.h"
#include "kube/object_value.h"

namespace row_set::entities {

// A record of type T whose common fields are read from `object`. A namespaced kind's record always
// has a namespace: the empty text when the object has none.
template <class T>
T record_with_common_fields(const kube::Value& object, bool namespaced) {
  T record{};
  static_cast<entity::CommonFields&>(record) = entity::CommonFields::read(object);
  if (namespaced && !record.namespace_) record.namespace_ = std::string{};
  return record;
}

}  // namespace row_set::entities
