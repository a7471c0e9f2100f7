/*
 * Implements Value on top of simdjson's DOM. A Value holds an opaque handle, which the detail
 * helpers turn back into a dom::element, plus a presence flag. Each typed accessor checks type()
 * before calling value_unsafe, so a mismatched or absent value yields nullopt, an empty range or
 * zero. The Items and Members iterators likewise keep parser iterators as handles and convert them
 * back on each dereference and increment. Equality walks both trees with an explicit stack, and
 * append_json_string writes escaped literals for output.
 */
#include "kube/object_value.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "kube/detail/simdjson_handle.h"

namespace kube {

namespace dom = simdjson::dom;
using detail::element_of;
using detail::from_handle;
using detail::to_handle;
using detail::value_of;

// Int and UInt both read as "integer", because the parser splits integers by range while messages
// treat them alike.
std::string_view json_type_name(JsonType type) noexcept {
  switch (type) {
    case JsonType::Absent: return "absent";
    case JsonType::Null: return "null";
    case JsonType::Bool: return "boolean";
    case JsonType::Int:
    case JsonType::UInt: return "integer";
    case JsonType::Double: return "number";
    case JsonType::String: return "string";
    case JsonType::Array: return "array";
    case JsonType::Object: return "object";
  }
  return "unknown";
}

Value Value::from_handle(const Handle& handle) noexcept {
  Value out;
  out.handle_ = handle;
  out.present_ = true;
  return out;
}

JsonType Value::type() const noexcept {
  if (!present_) return JsonType::Absent;
  // An absent value was already handled above, so every element reached here is a real parser
  // element whose type can be mapped one to one.
  switch (element_of(*this).type()) {
    case dom::element_type::ARRAY: return JsonType::Array;
    case dom::element_type::OBJECT: return JsonType::Object;
    case dom::element_type::INT64: return JsonType::Int;
    case dom::element_type::UINT64: return JsonType::UInt;
    case dom::element_type::DOUBLE: return JsonType::Double;
    case dom::element_type::STRING: return JsonType::String;
    case dom::element_type::BOOL: return JsonType::Bool;
    case dom::element_type::NULL_VALUE: return JsonType::Null;
  }
  return JsonType::Null;
}

bool Value::is_number() const noexcept {
  const auto t = type();
  return t == JsonType::Int || t == JsonType::UInt || t == JsonType::Double;
}

bool Value::is_integer() const noexcept {
  const auto t = type();
  return t == JsonType::Int || t == JsonType::UInt;
}

Value Value::operator[](std::string_view key) const noexcept {
  if (type() != JsonType::Object) return {};
  dom::element found;
  // value_unsafe is sound because type() just confirmed an object; get() returns a non-zero error
  // code for a missing key, which reads as absent.
  if (element_of(*this).get_object().value_unsafe().at_key(key).get(found)) return {};
  return value_of(found);
}

Value Value::at_path(std::initializer_list<std::string_view> keys) const noexcept {
  Value current = *this;
  // Once a key is missing, current is absent and every later operator[] stays absent, so a broken
  // path ends in absent rather than failing.
  for (auto key : keys) current = current[key];
  return current;
}

std::optional<std::string_view> Value::string() const noexcept {
  if (type() != JsonType::String) return std::nullopt;
  return element_of(*this).get_string().value_unsafe();
}

std::optional<bool> Value::boolean() const noexcept {
  if (type() != JsonType::Bool) return std::nullopt;
  return element_of(*this).get_bool().value_unsafe();
}

std::optional<std::int64_t> Value::int64() const noexcept {
  const auto t = type();
  if (t == JsonType::Int) return element_of(*this).get_int64().value_unsafe();
  if (t == JsonType::UInt) {
    const auto u = element_of(*this).get_uint64().value_unsafe();
    // An unsigned value above INT64_MAX, such as 18446744073709551615, falls through to nullopt.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

std::optional<std::int32_t> Value::int32() const noexcept {
  // Narrows the 64-bit read: 3000000000 lies above INT32_MAX and gives nullopt, as does any
  // non-integer.
  const auto v = int64();
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<double> Value::number() const noexcept {
  if (!is_number()) return std::nullopt;
  // get_double also converts integer elements, so integers above 2^53 may come back rounded.
  return element_of(*this).get_double().value_unsafe();
}

Value::Items Value::items() const noexcept {
  Items out;
  if (type() != JsonType::Array) return out;
  const auto array = element_of(*this).get_array().value_unsafe();
  // The range keeps only iterator handles, so iterating it needs the document to stay alive.
  out.begin_.handle_ = to_handle(array.begin());
  out.end_.handle_ = to_handle(array.end());
  return out;
}

Value::Members Value::members() const noexcept {
  Members out;
  if (type() != JsonType::Object) return out;
  const auto object = element_of(*this).get_object().value_unsafe();
  out.begin_.handle_ = to_handle(object.begin());
  out.end_.handle_ = to_handle(object.end());
  return out;
}

std::size_t Value::size() const noexcept {
  switch (type()) {
    case JsonType::Array: return element_of(*this).get_array().value_unsafe().size();
    case JsonType::Object: return element_of(*this).get_object().value_unsafe().size();
    default: return 0;
  }
}

std::string Value::to_json() const {
  if (!present_) return {};
  return simdjson::minify(element_of(*this));
}

namespace {

// Scalars alike; for two collections, only whether their types and sizes match.
bool same_shape(const Value& a, const Value& b) noexcept {
  const auto ta = a.type();
  const auto tb = b.type();
  // Integers are compared exactly and never through doubles; an Int against a Double fails the
  // type test below, so 1 and 1.0 differ.
  if (a.is_integer() && b.is_integer()) {
    const auto ea = element_of(a);
    const auto eb = element_of(b);
    if (ta == tb) return ta == JsonType::Int ? ea.get_int64().value_unsafe() == eb.get_int64().value_unsafe()
                                             : ea.get_uint64().value_unsafe() == eb.get_uint64().value_unsafe();
    return false;  // one is negative or above the signed range, the other is not
  }
  if (ta != tb) return false;
  switch (ta) {
    case JsonType::Absent:
    case JsonType::Null: return true;
    // The dereferences cannot fail because both types were just matched.
    case JsonType::Bool: return *a.boolean() == *b.boolean();
    case JsonType::Double: return *a.number() == *b.number();
    case JsonType::String: return *a.string() == *b.string();
    case JsonType::Array:
    // Only the sizes are compared here; operator== pushes the children to compare them one by one.
    case JsonType::Object: return a.size() == b.size();
    default: return false;
  }
}

}  // namespace

// A stack of its own holds the pairs still to compare: values nest as deeply as the parser lets
// them.
bool operator==(const Value& a, const Value& b) noexcept {
  std::vector<std::pair<Value, Value>> pending{{a, b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!same_shape(x, y)) return false;
    if (x.is_array()) {
      // same_shape already matched the sizes, so advancing other in step never passes y's end.
      auto other = y.items().begin();
      for (const auto item : x.items()) {
        pending.emplace_back(item, *other);
        ++other;
      }
    } else if (x.is_object()) {
      // Members are looked up in y by key, so member order does not matter; any key missing from y
      // ends the comparison.
      for (const auto& [key, value] : x.members()) {
        const auto found = y[key];
        if (!found.exists()) return false;
        pending.emplace_back(value, found);
      }
    }
  }
  return true;
}

Value Value::Items::iterator::operator*() const noexcept {
  // The handle is turned back into the parser's array iterator on every dereference.
  return value_of(*detail::from_handle<dom::array::iterator>(handle_));
}

Value::Items::iterator& Value::Items::iterator::operator++() noexcept {
  auto it = detail::from_handle<dom::array::iterator>(handle_);
  ++it;
  handle_ = to_handle(it);
  return *this;
}

// Iterators are equal when their handle bytes match, which is how a loop detects end().
bool Value::Items::iterator::operator==(const iterator& other) const noexcept { return handle_ == other.handle_; }

Member Value::Members::iterator::operator*() const noexcept {
  const auto it = detail::from_handle<dom::object::iterator>(handle_);
  return Member{it.key(), value_of(it.value())};
}

Value::Members::iterator& Value::Members::iterator::operator++() noexcept {
  auto it = detail::from_handle<dom::object::iterator>(handle_);
  ++it;
  handle_ = to_handle(it);
  return *this;
}

bool Value::Members::iterator::operator==(const iterator& other) const noexcept { return handle_ == other.handle_; }

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out.push_back(hex[u >> 4]);
          out.push_back(hex[u & 0xf]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace kube
