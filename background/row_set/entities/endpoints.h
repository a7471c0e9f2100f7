#pragma once

// Row records of endpoint slices, and of the endpoints of one slice that the slice's page lists.

#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/record_fields.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/state.h"
#include "kube/object_meta.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace endpoint_slice {
struct EndpointSlice;
}
namespace endpoint {
struct Endpoint;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace endpoint_slice {

struct EndpointSlice : entity::CommonFields {
  std::vector<std::string> ip_addresses;  // per endpoint: its addresses joined with " "
  std::vector<std::string> ports;

  static EndpointSlice from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const EndpointSlice&) const = default;
};

}  // namespace endpoint_slice

namespace endpoint {

// One entry of a slice's `endpoints`. It has no uid of its own: its uid is derived from the
// endpoint's target (else its addresses), so converting the same endpoint again finds its row.
struct Endpoint {
  std::string name;  // the addresses joined with " "
  std::string ip;    // the addresses joined with ", "
  std::string node;
  std::vector<State> condition;
  std::optional<std::string> namespace_;  // always absent
  std::optional<ObjectReference> target_ref;
  boost::uuids::uuid uid{};

  // `endpoint` is one element of a discovery.k8s.io/v1 EndpointSlice's `endpoints`.
  static Endpoint from_object(const kube::Value& endpoint);
  static std::vector<Column> columns();
  Row row() const;
  // Named by its addresses; no target of its own (Cluster).
  RowMeta row_meta() const;
  std::string uid_text() const;
  kube::ObjectMeta metadata() const;
  bool operator==(const Endpoint&) const = default;
};

}  // namespace endpoint

}  // namespace row_set::entities
