#pragma once

// Row records of ingresses (all routing rules condensed into one line) and ingress classes.

#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace ingress {
struct Ingress;
}
namespace ingress_class {
struct IngressClass;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace ingress {

struct Ingress : entity::CommonFields {
  std::string rules;
  std::string class_;  // spec.ingressClassName

  static Ingress from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const Ingress&) const = default;
};

// Every path of every rule as "path → service:port", joined with ", " (a rule without paths keeps
// its empty place). A backend without a service, or a port given by name, shows port 0.
std::string rules_text(const kube::Value& spec);

}  // namespace ingress

namespace ingress_class {

struct IngressClass : entity::CommonFields {
  std::string controller;

  static IngressClass from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const IngressClass&) const = default;
};

}  // namespace ingress_class

}  // namespace row_set::entities
