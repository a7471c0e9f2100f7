/*
 * Builds rows for endpoint slices and for the single endpoints inside one slice. A slice record
 * keeps one text per endpoint, holding that endpoint's addresses joined by spaces, and one text
 * per port. Each endpoint record is read from one element of a slice's `endpoints`. Because that
 * element has no uid, from_object derives a name-based UUID, so reading the same endpoint again
 * gives the same row identity.
 */
#include "background/row_set/entities/endpoints.h"

#include <utility>

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/string_generator.hpp>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/uuid_text.h"

namespace row_set::entities {

namespace endpoint_slice {

EndpointSlice EndpointSlice::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<EndpointSlice>(object, true);
  for (const auto endpoint : object["endpoints"].items()) {
    // One entry per endpoint: an endpoint with addresses a and b gives the single tag "a b".
    record.ip_addresses.push_back(join(texts_of(endpoint["addresses"]), " "));
  }
  for (const auto port : object["ports"].items()) record.ports.push_back(port_text(port));
  return record;
}

std::vector<Column> EndpointSlice::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"ip_addresses", {}}, {"ports", {}}, {"age", {}}});
}

entity::EntityType EndpointSlice::target() const {
  return entity::EntityType::EndpointSlice{uid_text(), name, namespace_.value_or(std::string{})};
}

RowMeta EndpointSlice::row_meta() const { return entities::row_meta(*this, target()); }

Row EndpointSlice::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(CellView::Tags{ip_addresses});
  cells.push_back(CellView::Tags{ports});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::EndpointSlicesList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace endpoint_slice

namespace endpoint {

namespace {

// The name space of endpoint row ids (a fixed, random version 4 UUID).
const boost::uuids::uuid ENDPOINT_IDS = boost::uuids::string_generator{}("5d0c8e43-3f5a-4c1e-9b7d-2a6f0e8c4b19");

// Builds a name-based SHA-1 UUID in the ENDPOINT_IDS name space, so the same input text always
// gives the same uid. The two prefixes keep target uids and address lists apart, so a target uid
// whose text equals some address list cannot give the same uid.
boost::uuids::uuid stable_uid(const std::optional<ObjectReference>& target_ref, const std::string& addresses) {
  boost::uuids::name_generator_sha1 generate(ENDPOINT_IDS);
  // An absent or empty target uid falls back to the addresses. Two endpoints with no target and
  // the same addresses then share one uid.
  if (target_ref && target_ref->uid && !target_ref->uid->empty()) return generate("target:" + *target_ref->uid);
  return generate("addresses:" + addresses);
}

}  // namespace

Endpoint Endpoint::from_object(const kube::Value& endpoint) {
  Endpoint record;
  const auto addresses = texts_of(endpoint["addresses"]);
  record.name = join(addresses, " ");
  record.ip = join(addresses, ", ");
  record.node = text_of(endpoint["nodeName"]);
  const auto conditions = endpoint["conditions"];
  // Each condition that is set adds one state, in the order ready, terminating, serving. If none
  // is set, condition stays empty.
  if (flag_of(conditions["ready"])) record.condition.push_back(State::running("Ready"));
  if (flag_of(conditions["terminating"])) record.condition.push_back(State::terminating());
  if (flag_of(conditions["serving"])) record.condition.push_back(State::running());
  record.target_ref = object_reference_of(endpoint["targetRef"]);
  // This runs last because the uid is derived from target_ref and name, which must already be set.
  record.uid = stable_uid(record.target_ref, record.name);
  return record;
}

std::vector<Column> Endpoint::columns() {
  return column_list({{"ip", {}}, {"pod", {}}, {"node", {}}, {"condition", {}}});
}

std::string Endpoint::uid_text() const { return uuid_text(uid); }

kube::ObjectMeta Endpoint::metadata() const { return kube::ObjectMeta::of_fields(name, std::nullopt, uid_text()); }

// The row has no namespace and uses the Cluster entity type, so it addresses no object of its own.
RowMeta Endpoint::row_meta() const { return RowMeta{name, uid_text(), std::nullopt, entity::EntityType::Cluster{}}; }

Row Endpoint::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(4);
  cells.push_back(title_cell(ip));
  // The pod column links through the endpoint's target reference.
  cells.push_back(CellView::from(link_reference(target_ref)));
  cells.push_back(name_cell(node, entity::EntityType::NodeWithMetric{uuid_text(boost::uuids::uuid{}), node}));
  cells.push_back(CellView::Status{condition});
  return Row{entity::Entity::EndpointList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace endpoint

}  // namespace row_set::entities
