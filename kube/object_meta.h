#pragma once

// The metadata (meta/v1 ObjectMeta) of one object as the program hands it around:
// empty, the three identity fields of a row record, or a received object's metadata
// whole (shared with the object's document).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kube/object.h"

namespace kube {

class ObjectMeta {
 public:
  // Every field absent.
  ObjectMeta() = default;
  // Only name, namespace (when given) and uid set.
  static ObjectMeta of_fields(std::string name, std::optional<std::string> namespace_, std::string uid);
  // The `metadata` of a received object, whole; empty when the object has none.
  static ObjectMeta of_object(const Object& object);

  std::optional<std::string_view> name() const noexcept;
  std::optional<std::string_view> namespace_() const noexcept;
  std::optional<std::string_view> uid() const noexcept;
  // The whole metadata of a received object; absent for the other forms.
  Value value() const noexcept;
  bool empty() const noexcept;

  // The JSON object of the present fields ("{}" when none).
  std::string to_json() const;

 private:
  struct Fields {
    std::string name;
    std::optional<std::string> namespace_;
    std::string uid;
  };
  std::variant<std::monostate, Fields, Object> data_;
};

}  // namespace kube
