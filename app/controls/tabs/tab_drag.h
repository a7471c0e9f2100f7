#pragma once

// Dragging tabs: what a drag carries and what a drop does.
//
// The drag data is the tab's index in its strip when the drag began, 8 bytes in the machine's
// byte order under "org.tirzo.Tirzo", and the id of that strip under a second type. Only this
// program writes or reads them; a drop is taken only from a strip of the same window, since a
// tab belongs to its window's cluster.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;

namespace controls::tabs {

class TabCollection;

inline constexpr char TAB_MIME_TYPE[] = "org.tirzo.Tirzo";
inline constexpr char TAB_STRIP_MIME_TYPE[] = "application/x-tirzo-tab-strip";

struct DraggedTab {
  std::uint64_t index = 0;
  boost::uuids::uuid strip{};
};

std::unique_ptr<QMimeData> tab_mime_data(const DraggedTab& tab);
// Nothing when either part is missing or short.
std::optional<DraggedTab> dragged_tab(const QMimeData& data);

// Whether a drag from `source` may be dropped on `destination`: both in the same window.
bool accepts_drag_from(const TabCollection& source, const TabCollection& destination);

// Drops the tab at `from` of `source` into the gap `at` (0 to count) of `destination`. Within
// one strip the tab moves to that gap; into another strip it moves there and its owner's open
// object moves with it (`steal_entity` on the source owner, `add_entity` on the destination's,
// when both exist). The moved tab ends as the destination's only selected tab. False when
// nothing moved: another window's strip, or no tab at `from`.
bool drop_tab(TabCollection& source, std::size_t from, TabCollection& destination, std::size_t at);

}  // namespace controls::tabs
