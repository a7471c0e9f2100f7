#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace row_set {

// The key a row table finds a row by: the object's uid. A uid in the canonical lower-case UUID form
// the API server writes is held as its 16 bytes, any other text as the text itself, so two different
// uid texts never share a key and the usual one costs no allocation.
class RowUid {
 public:
  RowUid() = default;
  explicit RowUid(const boost::uuids::uuid& uuid) : value_(uuid) {}
  static RowUid of_text(std::string_view text);

  std::size_t hash() const noexcept;

  friend bool operator==(const RowUid&, const RowUid&) = default;

  struct Hash {
    std::size_t operator()(const RowUid& uid) const noexcept { return uid.hash(); }
  };

 private:
  std::variant<boost::uuids::uuid, std::string> value_{boost::uuids::uuid{}};
};

}  // namespace row_set
