#pragma once

// Readers that several row records share: checked reads of a received object's fields into the
// display forms rows keep. A missing or mistyped field reads as its empty default.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "background/entity/label_selector.h"
#include "background/row_set/cell_view.h"
#include "kube/object_value.h"

namespace row_set::entities {

// The text of a string field; "" when absent or not a string.
std::string text_of(const kube::Value& value);
// A 32-bit count; 0 when absent or not a 32-bit integer.
std::int32_t count_of(const kube::Value& value);
// True only for a present boolean true.
bool flag_of(const kube::Value& value);
// The string elements of an array, in order; other elements are skipped.
std::vector<std::string> texts_of(const kube::Value& list);
// `texts` joined with `separator`.
std::string join(const std::vector<std::string>& texts, std::string_view separator);
// "true" or "false".
std::string flag_text(bool flag);

// A map of strings (labels, a plain selector); empty when absent or null. nullopt when it is not
// an object or a value is not a string: the caller decides what a map it cannot read means.
std::optional<std::map<std::string, std::string>> string_map_of(const kube::Value& map);

// A meta/v1 LabelSelector as received: each of matchLabels and matchExpressions present only when
// the object has it. An absent or null selector is the null selector, which selects nothing, and
// so is one with any part that does not read: a requirement left out would widen what it selects.
entity::PodSelector pod_selector_of(const kube::Value& selector);

// The text of a service or endpoint port: port number, "/", protocol, " (", name, ")".
std::string port_text(const kube::Value& port);

// A core/v1 ObjectReference with every field, each present only when received.
struct ObjectReference {
  std::optional<std::string> api_version;
  std::optional<std::string> field_path;
  std::optional<std::string> kind;
  std::optional<std::string> name;
  std::optional<std::string> namespace_;
  std::optional<std::string> resource_version;
  std::optional<std::string> uid;

  bool operator==(const ObjectReference&) const = default;
};
// nullopt when the reference is absent or not an object.
std::optional<ObjectReference> object_reference_of(const kube::Value& reference);
// What a link cell reads of a reference (CellView::from).
std::optional<cell_view::ObjectReference> link_reference(const std::optional<ObjectReference>& reference);

}  // namespace row_set::entities
