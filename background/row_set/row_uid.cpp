#include "background/row_set/row_uid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "background/entity/entity_id.h"

namespace row_set {

RowUid RowUid::of_text(std::string_view text) {
  // Upper-case hex digits parse too, but would print back otherwise: such a text stays text.
  const bool lower = std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; });
  if (const auto uuid = entity::parse_uuid(text); uuid && lower) return RowUid(*uuid);
  RowUid uid;
  uid.value_ = std::string(text);
  return uid;
}

std::size_t RowUid::hash() const noexcept {
  if (const auto* uuid = std::get_if<boost::uuids::uuid>(&value_)) {
    // Random UUIDs are well mixed already; the table mixes the result further.
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, uuid->data, sizeof high);
    std::memcpy(&low, uuid->data + sizeof high, sizeof low);
    return static_cast<std::size_t>(high ^ (low * 0x9e3779b97f4a7c15ULL));
  }
  return std::hash<std::string>{}(std::get<std::string>(value_));
}

}  // namespace row_set
