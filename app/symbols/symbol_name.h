#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace app::symbols {

// Every symbol the user interface shows, named after the system symbol it stands for
// (system_name gives that name). Each has its own drawing in assets/symbols/.
enum class SymbolName : std::uint8_t {
  AppleTerminal,                                  // "apple.terminal"
  ArrowDownRightAndArrowUpLeftRectangle,          // "arrow.down.right.and.arrow.up.left.rectangle"
  ArrowTriangleheadTwoClockwise,                  // "arrow.trianglehead.2.clockwise"
  ArrowUpBackwardAndArrowDownForwardRectangle,    // "arrow.up.backward.and.arrow.down.forward.rectangle"
  Bell,                                           // "bell"
  BellBadge,                                      // "bell.badge"
  BoltBadgeClockFill,                             // "bolt.badge.clock.fill"
  Checkmark,                                      // "checkmark"
  CheckmarkCircleFill,                            // "checkmark.circle.fill"
  ChevronBackward,                                // "chevron.backward"
  CircleFill,                                     // "circle.fill"
  ExclamationmarkCircleFill,                      // "exclamationmark.circle.fill"
  ExclamationmarkTriangleFill,                    // "exclamationmark.triangle.fill"
  InfoCircleFill,                                 // "info.circle.fill"
  InsetFilledRightthirdSquare,                    // "inset.filled.rightthird.square"
  ListBulletRectanglePortrait,                    // "list.bullet.rectangle.portrait"
  Macwindow,                                      // "macwindow"
  MacwindowOnRectangle,                           // "macwindow.on.rectangle"
  Magnifyingglass,                                // "magnifyingglass"
  Memories,                                       // "memories"
  PauseFill,                                      // "pause.fill"
  Play,                                           // "play"
  PlusApp,                                        // "plus.app"
  SidebarLeft,                                    // "sidebar.left"
  SquareAndPencil,                                // "square.and.pencil"
  SquareResizeUp,                                 // "square.resize.up"
  Trash,                                          // "trash"
  UiwindowSplit2x1,                               // "uiwindow.split.2x1"
  Xmark,                                          // "xmark"
  XmarkCircleFill,                                // "xmark.circle.fill"
};

inline constexpr std::size_t SYMBOL_COUNT = static_cast<std::size_t>(SymbolName::XmarkCircleFill) + 1;

// Every value, in declaration order.
inline constexpr std::array<SymbolName, SYMBOL_COUNT> ALL_SYMBOLS = [] {
  std::array<SymbolName, SYMBOL_COUNT> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<SymbolName>(i);
  return all;
}();

// The system symbol name the value stands for, e.g. "xmark.circle.fill".
std::string_view system_name(SymbolName symbol);

// The drawing: SVG, view box 0 0 24 24; black is the primary layer, grey (#808080) the
// secondary layer (assets/assets.h).
std::span<const std::uint8_t> drawing(SymbolName symbol);

// True for the filled shapes whose mark is cut out of the shape when drawn in one colour
// (the cross of "xmark.circle.fill"); in the other renderings the mark is drawn on top.
bool cuts_primary_in_monochrome(SymbolName symbol);

}  // namespace app::symbols
