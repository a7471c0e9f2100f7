#pragma once

// The one place where a panel makes the view of a detail tab (one object). The panel calls
// make_entity_tab for a single-object kind that has an identity and no equal tab open; it owns
// the result from then on: it calls refresh() whenever the tab becomes the shown one, stop()
// once when the tab closes, and releases it with deleteLater.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/controls/style.h"
#include "app/panels/entities_controller_proxy.h"
#include "app/panels/tab_view.h"
#include "background/entity/entity_type.h"

namespace controls::table {
class TableActions;
}
namespace watcher {
class Background;
}

namespace panels {

// The page a detail tab opens on.
enum class DetailPage : std::uint8_t { Detail = 1, Logs = 2, Events = 3, Source = 4 };

struct DetailTabRequest {
  // A single-object kind with an identity (extract_id gives one).
  ::entity::EntityType entity_type;
  DetailPage page = DetailPage::Detail;
  // The kind of the tab this one replaced; the view shows a Back button to it when set.
  std::optional<::entity::EntityType> back;
  std::weak_ptr<watcher::Background> background;
  // For results the view reports itself (a failed save): controller.notify(result).
  EntitiesControllerProxy controller;
  // The window's actions on objects (delete, scale, shell …), as its list tabs' tables have them.
  std::shared_ptr<controls::table::TableActions> actions;
  controls::style::Style style;
};

// The view of a new detail tab; unparented (the panel places it).
TabView* make_entity_tab(DetailTabRequest request);

}  // namespace panels
