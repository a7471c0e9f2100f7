// The pixels a table moves between two frames: moved in the order the plan gives, and the rest
// repainted, every line of the viewport shows the row that is there now.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/controls/table/pixel_moves.h"

namespace {

using controls::table::order_pixel_moves;
using controls::table::PixelRun;

constexpr int ROW = 10;

// A viewport of rows ROW lines high, each line holding the number of the row drawn on it.
std::vector<int> drawn(const std::vector<int>& rows) {
  std::vector<int> lines;
  for (const int row : rows) lines.insert(lines.end(), ROW, row);
  return lines;
}

// Moves each run's lines as a scroll of the viewport does, in the plan's order, then paints the
// places of the repainted runs and of the rows new in view from what is shown now.
std::vector<int> after_plan(const std::vector<int>& before, const std::vector<PixelRun>& runs,
                            const std::vector<int>& now) {
  auto lines = drawn(before);
  const auto plan = order_pixel_moves(runs);
  EXPECT_EQ(plan.moves.size() + plan.repainted.size(), runs.size());
  for (const auto& run : plan.moves) {
    const std::vector<int> from(lines.begin() + run.top, lines.begin() + run.bottom);
    std::ranges::copy(from, lines.begin() + run.top + run.delta);
  }
  const auto fresh = drawn(now);
  for (std::size_t at = 0; at < now.size(); ++at) {
    if (std::ranges::find(before, now[at]) != before.end()) continue;
    std::copy_n(fresh.begin() + static_cast<int>(at) * ROW, ROW, lines.begin() + static_cast<int>(at) * ROW);
  }
  for (const auto& run : plan.repainted) {
    std::copy(fresh.begin() + run.top + run.delta, fresh.begin() + run.bottom + run.delta,
              lines.begin() + run.top + run.delta);
  }
  return lines;
}

// The runs a table makes of rows that stayed in view but moved: one per row, as rows that moved
// together by the same distance are one run (and the test needs no more).
std::vector<PixelRun> runs_of(const std::vector<int>& before, const std::vector<int>& now) {
  std::vector<PixelRun> runs;
  for (std::size_t at = 0; at < now.size(); ++at) {
    const auto was = std::ranges::find(before, now[at]);
    if (was == before.end()) continue;
    const int from = static_cast<int>(was - before.begin()) * ROW;
    const int delta = static_cast<int>(at) * ROW - from;
    if (delta != 0) runs.push_back({from, from + ROW, delta});
  }
  return runs;
}

TEST(PixelMoves, EveryLineShowsTheRowThatIsThereNow) {
  struct Case {
    const char* what;
    std::vector<int> before;
    std::vector<int> now;
  };
  const Case cases[] = {
      {"two rows trade places", {1, 2, 3, 4}, {2, 1, 3, 4}},
      {"a sort turns the rows around", {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
      {"the first row goes to the bottom", {1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}},
      {"the last row comes to the top", {1, 2, 3, 4, 5}, {5, 1, 2, 3, 4}},
      {"a row comes in above, one goes below", {1, 2, 3, 4}, {9, 1, 2, 3}},
      {"a row goes above, one comes below", {1, 2, 3, 4}, {2, 3, 4, 9}},
      {"three rows turn round", {1, 2, 3, 4}, {3, 1, 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(after_plan(c.before, runs_of(c.before, c.now), c.now), drawn(c.now));
  }
}

// Rows that only slide (rows coming or going above or below) are moved, never repainted.
TEST(PixelMoves, RowsThatSlideAreMovedNotRepainted) {
  const std::vector<std::vector<int>> slides[] = {{{1, 2, 3, 4}, {9, 1, 2, 3}}, {{1, 2, 3, 4}, {2, 3, 4, 9}}};
  for (const auto& slide : slides) {
    const auto plan = order_pixel_moves(runs_of(slide[0], slide[1]));
    EXPECT_EQ(plan.moves.size(), 3u);
    EXPECT_TRUE(plan.repainted.empty());
  }
}

}  // namespace
