#pragma once

// The row record of an event and the rows of an object's events table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>

namespace row_set::entities::event {
struct Event;  // declared before row_record.h, which names it
}

#include "background/entity/entity_type.h"
#include "background/entity/row_record.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/row_meta.h"
#include "kube/object_meta.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace row_set::entities::event {

// A copy of a core/v1 ObjectReference (the event's involvedObject).
struct ObjectReference {
  std::optional<std::string> kind;
  std::optional<std::string> namespace_;
  std::optional<std::string> name;
  std::optional<std::string> uid;
  std::optional<std::string> api_version;
  std::optional<std::string> resource_version;
  std::optional<std::string> field_path;

  bool operator==(const ObjectReference&) const = default;
};

// An event carries its own first and last times instead of a creation time. Events of the newer API
// carry only eventTime, and repeated ones a series: the times and the count come from those then.
struct Event {
  std::string name;
  std::optional<std::string> namespace_;
  boost::uuids::uuid uid{};
  std::optional<ObjectReference> object;
  std::string reason;
  std::string message;
  std::string type;
  // series.count, else count, else 1 for a single event of the newer API (eventTime set), else 0.
  std::int32_t count = 0;
  // firstTimestamp, else eventTime, else the Unix epoch.
  kube::Time first_seen{};
  // series.lastObservedTime, else lastTimestamp, else first_seen.
  kube::Time last_seen{};

  static Event from_object(const kube::Value& object);

  static std::vector<Column> columns();
  // raw is an Event.
  Row row() const;
  RowMeta row_meta() const;
  // The events of the object this event is about.
  entity::EntityType target() const;
  kube::ObjectMeta metadata() const;

  bool operator==(const Event&) const = default;
};

}  // namespace row_set::entities::event
