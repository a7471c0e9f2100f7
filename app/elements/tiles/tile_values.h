#pragma once

// The value texts the tile builders share: fields with their fallbacks, times, joined lists,
// and the walk over a code list that keeps its order.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace elements::tiles::values {

// A time in UTC: "2024-05-01 12:00:00 UTC", with a fraction of a second only when there is one.
std::string time_text(kube::Time time);
// A time field as `time_text`, or `fallback` when it is absent or no RFC 3339 text.
std::string time_or(const kube::Value& field, std::string_view fallback);
// A text field as it stands (even empty), or `fallback` when it is absent or no text.
std::string text_or(const kube::Value& field, std::string_view fallback);
// An integer field in decimal, or `fallback` when it is absent or no integer.
std::string integer_or(const kube::Value& field, std::string_view fallback);
// The texts of an array field in order, joined by `separator`; other elements are skipped.
std::string joined(const kube::Value& array, std::string_view separator);

TileTypeView text(std::string caption, std::string value);
// A value of several lines, each outside text shown as one line (its control characters escaped).
TileTypeView lines_text(std::string caption, const std::vector<std::string>& lines);

// One record per code that `record` serves (it returns nullopt for the others), in code order.
template <typename F>
TileContents collect(std::span<const TileKind> codes, F&& record) {
  TileContents out;
  for (const TileKind code : codes) {
    if (std::optional<TileTypeView> tile = record(code)) out.push_back(std::move(*tile));
  }
  return out;
}

}  // namespace elements::tiles::values
