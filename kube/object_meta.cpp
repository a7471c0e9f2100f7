/*
 * Keeps one object's metadata as a variant of nothing, three copied identity fields, or an Object
 * sharing a received document's metadata. Accessors read the Fields form directly and otherwise
 * look the key up in value(), which only the Object form fills.
 */
#include "kube/object_meta.h"

namespace kube {

ObjectMeta ObjectMeta::of_fields(std::string name, std::optional<std::string> namespace_, std::string uid) {
  ObjectMeta out;
  out.data_ = Fields{std::move(name), std::move(namespace_), std::move(uid)};
  return out;
}

ObjectMeta ObjectMeta::of_object(const Object& object) {
  ObjectMeta out;
  // Only object-typed metadata is kept; missing or non-object metadata leaves the monostate.
  if (const auto metadata = object.metadata(); metadata.is_object()) out.data_ = object.share(metadata);
  return out;
}

std::optional<std::string_view> ObjectMeta::name() const noexcept {
  if (const auto* f = std::get_if<Fields>(&data_)) return f->name;
  return value()["name"].string();
}

std::optional<std::string_view> ObjectMeta::namespace_() const noexcept {
  if (const auto* f = std::get_if<Fields>(&data_)) return f->namespace_;
  return value()["namespace"].string();
}

std::optional<std::string_view> ObjectMeta::uid() const noexcept {
  if (const auto* f = std::get_if<Fields>(&data_)) return f->uid;
  return value()["uid"].string();
}

Value ObjectMeta::value() const noexcept {
  if (const auto* o = std::get_if<Object>(&data_)) return o->value();
  return {};
}

bool ObjectMeta::empty() const noexcept {
  // The Fields form counts as present even when its strings are empty.
  if (std::holds_alternative<Fields>(data_)) return false;
  return value().size() == 0;
}

std::string ObjectMeta::to_json() const {
  if (const auto* f = std::get_if<Fields>(&data_)) {
    std::string out = "{\"name\":";
    append_json_string(out, f->name);
    if (f->namespace_) {
      out += ",\"namespace\":";
      append_json_string(out, *f->namespace_);
    }
    out += ",\"uid\":";
    append_json_string(out, f->uid);
    out += '}';
    return out;
  }
  // Falls back to "{}" when value() reports nothing, as for the monostate.
  if (const auto v = value(); v.exists()) return v.to_json();
  return "{}";
}

}  // namespace kube
