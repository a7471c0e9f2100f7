/*
 * Turns a received event into a row of an object's events table. from_object copies the identity
 * fields, the involved object reference, the reason, message and type. It then reconciles the
 * older count and timestamp fields with the newer eventTime and series. row() lays the values out
 * in the order columns() names, and the target points at the events of the involved object, not at
 * the event itself.
 */
#include "background/row_set/entities/event.h"

#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/uuid_text.h"
#include "kube/object_fields.h"

namespace row_set::entities::event {

namespace {

// An absent or non-string value becomes nullopt, so every reference field keeps missing apart from
// empty.
std::optional<std::string> optional_text(const kube::Value& value) {
  const auto text = value.string();
  if (!text) return std::nullopt;
  return std::string(*text);
}

ObjectReference reference_of(const kube::Value& reference) {
  return ObjectReference{optional_text(reference["kind"]),       optional_text(reference["namespace"]),
                         optional_text(reference["name"]),       optional_text(reference["uid"]),
                         optional_text(reference["apiVersion"]), optional_text(reference["resourceVersion"]),
                         optional_text(reference["fieldPath"])};
}

}  // namespace

Event Event::from_object(const kube::Value& object) {
  auto common = entity::CommonFields::read(object);
  Event event;
  event.name = std::move(common.name);
  event.namespace_ = std::move(common.namespace_);
  event.uid = common.uid;
  event.object = reference_of(object["involvedObject"]);
  event.reason = object["reason"].string_or("");
  event.message = object["message"].string_or("");
  event.type = object["type"].string_or("");

  const auto event_time = kube::time_field(object["eventTime"]);
  const auto series = object["series"];
  if (series.is_object()) {
    // A series decides the count even when its count is missing, which then gives 0. Examples:
    // with no series, count 5 gives 5; with no series and no count, a set eventTime gives 1.
    event.count = series["count"].int32().value_or(0);
  } else if (const auto count = object["count"].int32()) {
    event.count = *count;
  } else if (event_time) {
    event.count = 1;
  }
  // Example: an event with only eventTime T gets first_seen T. With neither time, it gets the
  // default kube::Time.
  event.first_seen = kube::time_field(object["firstTimestamp"]).or_else([&] { return event_time; }).value_or(kube::Time{});
  // lastObservedTime is read only when series is an object; otherwise lastTimestamp is the first
  // choice.
  auto last_seen = series.is_object() ? kube::time_field(series["lastObservedTime"]) : std::nullopt;
  if (!last_seen) last_seen = kube::time_field(object["lastTimestamp"]);
  // With no last time at all, last_seen equals first_seen, so both age cells show the same age.
  event.last_seen = last_seen.value_or(event.first_seen);
  return event;
}

std::vector<Column> Event::columns() {
  return column_list({{"object", {}},
                      {"reason", {}},
                      {"message", 450},
                      {"type", {}},
                      {"first_seen", {}},
                      {"count", {}},
                      {"last_seen", {}}});
}

entity::EntityType Event::target() const {
  // A missing involved object, or a missing kind or name in it, gives empty texts. The namespace
  // is the event's own.
  return entity::EntityType::Event{object ? object->kind.value_or(std::string{}) : std::string{},
                                   object ? object->name.value_or(std::string{}) : std::string{}, namespace_};
}

RowMeta Event::row_meta() const { return RowMeta{name, uuid_text(uid), namespace_, target()}; }

kube::ObjectMeta Event::metadata() const { return kube::ObjectMeta::of_fields(name, namespace_, uuid_text(uid)); }

Row Event::row() const {
  auto meta = row_meta();
  std::optional<cell_view::ObjectReference> reference;
  // Only kind, name, namespace and uid of the reference go into the cell. Without an involved
  // object the cell gets an empty optional.
  if (object) reference = cell_view::ObjectReference{object->kind, object->name, object->namespace_, object->uid};
  std::vector<CellView> cells;
  cells.reserve(7);
  cells.push_back(CellView::from(reference));
  cells.push_back(title_cell(reason));
  cells.push_back(CellView::TitleMultiple{message});
  cells.push_back(title_cell(type));
  cells.push_back(age_cell(first_seen));
  cells.push_back(count_cell(count));
  cells.push_back(age_cell(last_seen));
  return Row{entity::Entity::Event{*this}, std::move(meta), std::move(cells)};
}

}  // namespace row_set::entities::event
