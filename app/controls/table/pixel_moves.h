#pragma once

// The order in which a view moves runs of its own pixels from where rows were drawn to where they
// are drawn now. A run is moved only once no run still to be moved reads where it lands; rows that
// traded places wait on each other, and one run of such a cycle is repainted instead of moved.

#include <vector>

namespace controls::table {

// Pixel rows `top` to `bottom` (exclusive) of the viewport, to be moved by `delta`.
struct PixelRun {
  int top;
  int bottom;
  int delta;
};

struct PixelMoves {
  std::vector<PixelRun> moves;      // in the order to move them
  std::vector<PixelRun> repainted;  // their places after the move are painted anew
};

PixelMoves order_pixel_moves(std::vector<PixelRun> runs);

}  // namespace controls::table
