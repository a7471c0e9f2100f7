/*
 * Maps each SymbolName to a table row that holds its system name, a pointer to its embedded
 * drawing and its monochrome flag. Each lookup indexes ENTRIES by the enumerator's value, and a
 * compile-time check ties that to the declaration order. A new symbol needs an enumerator, a row
 * at the same position and a drawing in assets::symbols.
 */
#include "app/symbols/symbol_name.h"

#include "assets/assets.h"

namespace app::symbols {
namespace {

// drawing holds the address of the asset's span, an address constant, so the table stays constexpr
// without needing the span's contents at compile time.
struct Entry {
  SymbolName symbol;
  std::string_view system_name;
  const std::span<const std::uint8_t>* drawing;
  // Set for five rows; circle.fill, which has no mark to cut out, stays false.
  bool cuts_primary_in_monochrome;
};

// In declaration order, so that an entry is found by the enumerator's value.
constexpr std::array<Entry, SYMBOL_COUNT> ENTRIES{{
    {SymbolName::AppleTerminal, "apple.terminal", &assets::symbols::APPLE_TERMINAL, false},
    {SymbolName::ArrowDownRightAndArrowUpLeftRectangle, "arrow.down.right.and.arrow.up.left.rectangle",
     &assets::symbols::ARROW_DOWN_RIGHT_AND_ARROW_UP_LEFT_RECTANGLE, false},
    {SymbolName::ArrowTriangleheadTwoClockwise, "arrow.trianglehead.2.clockwise",
     &assets::symbols::ARROW_TRIANGLEHEAD_2_CLOCKWISE, false},
    {SymbolName::ArrowUpBackwardAndArrowDownForwardRectangle, "arrow.up.backward.and.arrow.down.forward.rectangle",
     &assets::symbols::ARROW_UP_BACKWARD_AND_ARROW_DOWN_FORWARD_RECTANGLE, false},
    {SymbolName::Bell, "bell", &assets::symbols::BELL, false},
    {SymbolName::BellBadge, "bell.badge", &assets::symbols::BELL_BADGE, false},
    {SymbolName::BoltBadgeClockFill, "bolt.badge.clock.fill", &assets::symbols::BOLT_BADGE_CLOCK_FILL, false},
    {SymbolName::Checkmark, "checkmark", &assets::symbols::CHECKMARK, false},
    {SymbolName::CheckmarkCircleFill, "checkmark.circle.fill", &assets::symbols::CHECKMARK_CIRCLE_FILL, true},
    {SymbolName::ChevronBackward, "chevron.backward", &assets::symbols::CHEVRON_BACKWARD, false},
    {SymbolName::CircleFill, "circle.fill", &assets::symbols::CIRCLE_FILL, false},
    {SymbolName::ExclamationmarkCircleFill, "exclamationmark.circle.fill",
     &assets::symbols::EXCLAMATIONMARK_CIRCLE_FILL, true},
    {SymbolName::ExclamationmarkTriangleFill, "exclamationmark.triangle.fill",
     &assets::symbols::EXCLAMATIONMARK_TRIANGLE_FILL, true},
    {SymbolName::InfoCircleFill, "info.circle.fill", &assets::symbols::INFO_CIRCLE_FILL, true},
    {SymbolName::InsetFilledRightthirdSquare, "inset.filled.rightthird.square",
     &assets::symbols::INSET_FILLED_RIGHTTHIRD_SQUARE, false},
    {SymbolName::ListBulletRectanglePortrait, "list.bullet.rectangle.portrait",
     &assets::symbols::LIST_BULLET_RECTANGLE_PORTRAIT, false},
    {SymbolName::Macwindow, "macwindow", &assets::symbols::MACWINDOW, false},
    {SymbolName::MacwindowOnRectangle, "macwindow.on.rectangle", &assets::symbols::MACWINDOW_ON_RECTANGLE, false},
    {SymbolName::Magnifyingglass, "magnifyingglass", &assets::symbols::MAGNIFYINGGLASS, false},
    {SymbolName::Memories, "memories", &assets::symbols::MEMORIES, false},
    {SymbolName::PauseFill, "pause.fill", &assets::symbols::PAUSE_FILL, false},
    {SymbolName::Play, "play", &assets::symbols::PLAY, false},
    {SymbolName::PlusApp, "plus.app", &assets::symbols::PLUS_APP, false},
    {SymbolName::SidebarLeft, "sidebar.left", &assets::symbols::SIDEBAR_LEFT, false},
    {SymbolName::SquareAndPencil, "square.and.pencil", &assets::symbols::SQUARE_AND_PENCIL, false},
    {SymbolName::SquareResizeUp, "square.resize.up", &assets::symbols::SQUARE_RESIZE_UP, false},
    {SymbolName::Trash, "trash", &assets::symbols::TRASH, false},
    {SymbolName::UiwindowSplit2x1, "uiwindow.split.2x1", &assets::symbols::UIWINDOW_SPLIT_2X1, false},
    {SymbolName::Xmark, "xmark", &assets::symbols::XMARK, false},
    {SymbolName::XmarkCircleFill, "xmark.circle.fill", &assets::symbols::XMARK_CIRCLE_FILL, true},
}};

// Checked at compile time: a row that is moved or duplicated makes some ENTRIES[i].symbol differ
// from i. A missing trailing row leaves a value-initialised Entry whose symbol is 0, so the
// static_assert fails.
constexpr bool entries_in_order() {
  for (std::size_t i = 0; i < ENTRIES.size(); ++i) {
    if (static_cast<std::size_t>(ENTRIES[i].symbol) != i) return false;
  }
  return true;
}
static_assert(entries_in_order(), "ENTRIES must follow the declaration order of SymbolName");

// symbol must be one of the declared enumerators; for example, Bell is 4 and reads the fifth row.
const Entry& entry(SymbolName symbol) { return ENTRIES[static_cast<std::size_t>(symbol)]; }

}  // namespace

std::string_view system_name(SymbolName symbol) { return entry(symbol).system_name; }

// Dereferences the stored pointer, so the caller gets a span over the embedded bytes themselves,
// with no copy of the data.
std::span<const std::uint8_t> drawing(SymbolName symbol) { return *entry(symbol).drawing; }

bool cuts_primary_in_monochrome(SymbolName symbol) { return entry(symbol).cuts_primary_in_monochrome; }

}  // namespace app::symbols
