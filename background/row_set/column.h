#pragma once

#include <optional>
#include <string>

namespace row_set {

// One column of a table: its lower-case id (header, sort key and cell key) and an optional width in points.
struct Column {
  std::optional<double> width;
  std::string name;

  friend bool operator==(const Column&, const Column&) = default;
};

}  // namespace row_set
