#pragma once

// One open tab of a panel: what it shows, its view, the view's id and whether it is a list.
// Records are shared: the panel's list holds one reference, searches hold more while they
// work, and a tab dragged to another panel moves its record there. When the last reference
// goes the view is stopped, then released.

#include <boost/uuid/uuid.hpp>

#include <QPointer>

#include "app/controls/tabs/tab_owner.h"
#include "app/panels/tab_view.h"
#include "background/entity/entity_type.h"

namespace panels {

struct TabRecord final : controls::tabs::TabEntity {
  TabRecord(::entity::EntityType entity_type, TabView* view, bool is_list);
  ~TabRecord() override;
  TabRecord(const TabRecord&) = delete;
  TabRecord& operator=(const TabRecord&) = delete;

  ::entity::EntityType entity_type;
  QPointer<TabView> view;
  boost::uuids::uuid id;
  bool is_list;
};

}  // namespace panels
