#pragma once

// Objects for the tile tests: small JSON texts of our own and the real objects of the shared
// fixtures, and the records of a builder written as comparable values.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/elements/tiles/tile_contents.h"
#include "background/entity/entity.h"
#include "background/row_set/state.h"
#include "kube/object.h"
#include "kube/time.h"

namespace tiles_test {

// A received object from JSON; the test fails on text that does not parse.
kube::Object object(std::string_view json);
// A real object of ../shared/fixtures (e.g. "k9s/po.json"); nullopt when the folder is absent.
std::optional<kube::Object> shared_object(const char* path);

kube::Time at(std::string_view rfc3339);

// One record as a test states it: the alternative ('T' text, 'N' text of the builder's lines,
// 'L' link, 'A' state from the word, 'S' given state), caption, value (lines joined by line feeds;
// for a link the name it opens, "" without identity) and the colour category of a state record.
struct Shown {
  char kind = 'T';
  std::string caption;
  std::string value;
  std::optional<row_set::State::Kind> state;

  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* out);

std::vector<Shown> shown(const elements::tiles::TileContents& records);

inline Shown text(std::string caption, std::string value) { return {'T', std::move(caption), std::move(value), {}}; }
Shown lines(std::string caption, const std::vector<std::string>& lines);
inline Shown link_to(std::string caption, std::string name) { return {'L', std::move(caption), std::move(name), {}}; }
inline Shown state_auto(std::string caption, std::string value) {
  return {'A', std::move(caption), std::move(value), {}};
}
inline Shown state(std::string caption, std::string value, row_set::State::Kind kind) {
  return {'S', std::move(caption), std::move(value), kind};
}

// One builder case: the copy a row receives (nullopt when its shared fixture is absent), the
// row's codes and the records expected from the builder the row chooses.
struct Case {
  std::string name;
  std::optional<entity::Entity> copy;
  elements::tiles::TileCodes codes;
  std::vector<Shown> expected;
};
// Runs every case through the builder dispatch with the clock reading `now`.
void expect_tiles(const std::vector<Case>& cases, kube::Time now = {});

template <typename E>
entity::Entity own(std::string_view json) {
  return E{object(json)};
}
template <typename E>
std::optional<entity::Entity> shared(const char* path) {
  auto found = shared_object(path);
  if (!found) return std::nullopt;
  return entity::Entity(E{std::move(*found)});
}

}  // namespace tiles_test
