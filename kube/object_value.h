#pragma once

// A read-only view of one JSON value inside a parsed document. It is as small as the
// parser's own element handle and stays valid while the document it points into lives
// (a kube::Object, or a kube::JsonParser until its next parse). Every accessor is
// checked: a value of another JSON type reads as absent, never as a crash.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kube {

enum class JsonType { Absent, Null, Bool, Int, UInt, Double, String, Array, Object };

// Name of a JSON type as error messages say it ("string", "object" …).
std::string_view json_type_name(JsonType type) noexcept;

class Value {
 public:
  class Items;
  class Members;

  // The absent value: what a missing key or an out-of-range index gives.
  Value() noexcept = default;

  JsonType type() const noexcept;
  bool exists() const noexcept { return present_; }
  bool is_null() const noexcept { return type() == JsonType::Null; }
  bool is_object() const noexcept { return type() == JsonType::Object; }
  bool is_array() const noexcept { return type() == JsonType::Array; }
  bool is_string() const noexcept { return type() == JsonType::String; }
  bool is_number() const noexcept;
  bool is_integer() const noexcept;

  // The member of an object; absent for a missing key or a value that is no object.
  Value operator[](std::string_view key) const noexcept;
  // Follows a path of object keys.
  Value at_path(std::initializer_list<std::string_view> keys) const noexcept;

  std::optional<std::string_view> string() const noexcept;
  std::string_view string_or(std::string_view fallback) const noexcept { return string().value_or(fallback); }
  std::optional<bool> boolean() const noexcept;
  // An integer that fits in 64 signed bits (a float with a fraction is not an integer).
  std::optional<std::int64_t> int64() const noexcept;
  // An integer that fits in 32 signed bits.
  std::optional<std::int32_t> int32() const noexcept;
  std::optional<double> number() const noexcept;

  // Elements of an array (empty for anything else) and members of an object in
  // document order (empty for anything else).
  Items items() const noexcept;
  Members members() const noexcept;
  // Number of elements or members; 0 for scalars.
  std::size_t size() const noexcept;

  // Compact JSON text of the value ("" for the absent value).
  std::string to_json() const;

  // Structural equality: same types, equal scalars, equal members regardless of order.
  friend bool operator==(const Value& a, const Value& b) noexcept;

  // Raw handle of the parser's element; used by the code that owns documents.
  using Handle = std::array<std::byte, 16>;
  static Value from_handle(const Handle& handle) noexcept;
  const Handle& handle() const noexcept { return handle_; }

 private:
  alignas(8) Handle handle_{};
  bool present_ = false;
};

// Iteration over an array: yields Values.
class Value::Items {
 public:
  class iterator {
   public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    Value operator*() const noexcept;
    iterator& operator++() noexcept;
    void operator++(int) noexcept { ++*this; }
    bool operator==(const iterator& other) const noexcept;

   private:
    friend class Value;
    alignas(8) Handle handle_{};
  };
  iterator begin() const noexcept { return begin_; }
  iterator end() const noexcept { return end_; }
  bool empty() const noexcept { return begin_ == end_; }

 private:
  friend class Value;
  iterator begin_;
  iterator end_;
};

struct Member {
  std::string_view key;
  Value value;
};

// Iteration over an object: yields key and value in document order.
class Value::Members {
 public:
  class iterator {
   public:
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    Member operator*() const noexcept;
    iterator& operator++() noexcept;
    void operator++(int) noexcept { ++*this; }
    bool operator==(const iterator& other) const noexcept;

   private:
    friend class Value;
    alignas(8) Handle handle_{};
  };
  iterator begin() const noexcept { return begin_; }
  iterator end() const noexcept { return end_; }
  bool empty() const noexcept { return begin_ == end_; }

 private:
  friend class Value;
  iterator begin_;
  iterator end_;
};

// Appends `text` to `out` as a JSON string literal (quotes and escapes included).
void append_json_string(std::string& out, std::string_view text);

}  // namespace kube
