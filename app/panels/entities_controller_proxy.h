#pragma once

// A panel's and a detail tab's way to the panels controller of their window, held weakly:
// every call does nothing once the controller is gone.

#include <optional>

#include <boost/uuid/uuid.hpp>

#include <QPointer>

#include "background/entity/entity_type.h"
#include "background/watcher/task_result.h"

namespace panels {

class EntitiesController;

class EntitiesControllerProxy {
 public:
  explicit EntitiesControllerProxy(QPointer<EntitiesController> controller = {});

  // Adds a panel at the right end, makes it current and shows the kind there (without one, the
  // current panel's kind).
  void create_panel(std::optional<::entity::EntityType> entity_type) const;
  // Makes the panel with this id the current one.
  void select_panel(const boost::uuids::uuid& panel_id) const;
  // Removes the panel with this id unless it is the only one.
  void close_panel(const boost::uuids::uuid& panel_id) const;
  // Shows the kind in the panel right of the given one, adding a panel when it is the last.
  void open_entity_in_next_panel(const boost::uuids::uuid& panel_id, ::entity::EntityType entity_type) const;
  // Every list tab of the kind in the window shows the kind's chosen namespaces.
  void namespaces_chosen(const ::entity::EntityType& entity_type) const;
  // Shows a result in the window's notifications.
  void notify(const watcher::TaskResult& result) const;

 private:
  QPointer<EntitiesController> controller_;
};

}  // namespace panels
