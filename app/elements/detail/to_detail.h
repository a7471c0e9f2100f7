#pragma once

// The detail page of one object: which elements it holds, in which order and with which
// parameters, decided by the kind of the object alone.
//
// How a detail tab uses it (main thread only):
// - Call ToDetail::to_detail once, the first time the tab shows its detail page. It returns the
//   page's elements, top to bottom; every page begins with the name header and the metadata
//   header, then the kind's own elements.
// - Stack view() of every element in list order into the page's layout. The layout's widget
//   becomes each view's Qt parent and frees it with the page; an element whose view was never
//   stacked is freed by its handle.
// - On every copy of the object, call reloader::reload_all(list, copy). Elements are built once
//   and never rebuilt; a copy reaches them only through reload.
// - When the tab closes, call reloader::stop_all(list) before dropping the list. Stop is what
//   takes the live tables' handlers off the backend's row sets (and so stops their watches when
//   no other view follows them); a page dropped without stop leaves its handlers registered.
//   Stop after the backend is gone does nothing; handlers never reach a page that is gone.
//
// Ownership: the backend is held weakly (only by the live tables, to take and drop their row
// sets); the target receives the navigation of links, link tiles and table rows and is held
// weakly (without one, clicks do nothing); `actions` (optional) gives the live tables their
// context-menu actions. `name` is read only by the node page (the pods of that node).

#include <memory>
#include <string>

#include <QObject>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "background/entity/entity_type.h"

namespace watcher {
class Background;
}

namespace controls::table {
class TableActions;
}

namespace elements::detail {

struct ToDetail {
  static common::reloader::ElementList to_detail(const entity::EntityType& self, std::string name,
                                                 controls::style::Style style,
                                                 std::weak_ptr<watcher::Background> background, QObject* target,
                                                 std::shared_ptr<controls::table::TableActions> actions = nullptr);
};

}  // namespace elements::detail
