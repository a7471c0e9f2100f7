#include "app/controls/table/pixel_moves.h"

#include <algorithm>

namespace controls::table {

namespace {

// Whether `run` lands on the pixels `other` has yet to be read from.
bool lands_on(const PixelRun& run, const PixelRun& other) {
  return run.top + run.delta < other.bottom && other.top < run.bottom + run.delta;
}

}  // namespace

PixelMoves order_pixel_moves(std::vector<PixelRun> runs) {
  PixelMoves order;
  order.moves.reserve(runs.size());
  // A frame moves a few dozen runs at most: a search over those still waiting is cheap.
  while (!runs.empty()) {
    const auto ready = std::ranges::find_if(runs, [&](const PixelRun& run) {
      return std::ranges::none_of(runs, [&](const PixelRun& other) { return &other != &run && lands_on(run, other); });
    });
    if (ready == runs.end()) {
      order.repainted.push_back(runs.front());
      runs.erase(runs.begin());
      continue;
    }
    order.moves.push_back(*ready);
    runs.erase(ready);
  }
  return order;
}

}  // namespace controls::table
