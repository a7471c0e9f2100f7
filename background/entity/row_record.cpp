#include "background/entity/row_record.h"

#include <boost/uuid/uuid_io.hpp>

#include "background/entity/entity_id.h"
#include "kube/object_fields.h"

namespace entity {

CommonFields CommonFields::read(const kube::Value& object) {
  const auto metadata = object["metadata"];
  CommonFields out;
  out.name = metadata["name"].string_or("");
  if (const auto ns = metadata["namespace"].string()) out.namespace_ = std::string(*ns);
  out.uid = parse_uuid(metadata["uid"].string_or("")).value_or(boost::uuids::uuid{});
  out.created = kube::time_field(metadata["creationTimestamp"]).value_or(kube::Time{});
  return out;
}

std::string CommonFields::uid_text() const { return boost::uuids::to_string(uid); }

kube::ObjectMeta CommonFields::metadata() const { return kube::ObjectMeta::of_fields(name, namespace_, uid_text()); }

}  // namespace entity
