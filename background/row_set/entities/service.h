#pragma once

// Row record of a service: its type, addresses and ports as display texts, and its pod selector,
// which its target carries so that the service's page can list the pods it selects.

#include <map>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_value.h"

namespace row_set::entities::service {
struct Service;
}

#include "background/entity/row_record.h"

namespace row_set::entities::service {

struct Service : entity::CommonFields {
  std::string type;
  std::vector<std::string> cluster_ip;
  std::vector<std::string> external_ip;
  std::vector<std::string> ports;
  std::map<std::string, std::string> selector;  // spec.selector; empty when the service has none

  static Service from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  // The service with its selector as matchLabels. A service without a selector selects no pods,
  // so its target carries the null selector.
  entity::EntityType target() const;
  bool operator==(const Service&) const = default;
};

}  // namespace row_set::entities::service
