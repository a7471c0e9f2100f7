#pragma once

// Private to kube/ and background/entity/ sources: turns Value handles into the parser's
// element and back. Pulls in simdjson, so never include it from a header.

#include <cstring>
#include <type_traits>

#include <simdjson.h>

#include "kube/object_value.h"

namespace kube::detail {

static_assert(sizeof(simdjson::dom::element) == sizeof(Value::Handle));
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);
static_assert(sizeof(simdjson::dom::array::iterator) == sizeof(Value::Handle));
static_assert(std::is_trivially_copyable_v<simdjson::dom::array::iterator>);
static_assert(sizeof(simdjson::dom::object::iterator) == sizeof(Value::Handle));
static_assert(std::is_trivially_copyable_v<simdjson::dom::object::iterator>);

template <typename T>
T from_handle(const Value::Handle& handle) noexcept {
  T out;
  std::memcpy(static_cast<void*>(&out), handle.data(), sizeof(T));
  return out;
}

template <typename T>
Value::Handle to_handle(const T& value) noexcept {
  Value::Handle out;
  std::memcpy(out.data(), static_cast<const void*>(&value), sizeof(T));
  return out;
}

inline simdjson::dom::element element_of(const Value& value) noexcept {
  return from_handle<simdjson::dom::element>(value.handle());
}

inline Value value_of(simdjson::dom::element element) noexcept { return Value::from_handle(to_handle(element)); }

}  // namespace kube::detail
