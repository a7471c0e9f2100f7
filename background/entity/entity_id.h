#pragma once

// The identity of one object as an EntityType names it, and the uid text parser.

#include <optional>
#include <string>
#include <string_view>

#include <boost/uuid/uuid.hpp>

namespace entity {

struct EntityId {
  std::string name;         // "" for the filtered lists
  boost::uuids::uuid uid{};  // the nil UUID where the value carries none or it does not parse
  std::string namespace_;   // "" where the value has none

  bool operator==(const EntityId&) const = default;
};

// Reads a UUID in its hyphenated 8-4-4-4-12 form (hex digits of either case); nullopt for
// any other text.
std::optional<boost::uuids::uuid> parse_uuid(std::string_view text);

}  // namespace entity
