#pragma once

// The cluster actions a resource table's context menu offers, as the window's entity actions
// provide them: the sheets for scale, restart and delete open on `window`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls/style.h"
#include "background/entity/entity.h"
#include "background/entity/entity_type.h"

class QWidget;

namespace controls::table {

class TableActions {
 public:
  virtual ~TableActions() = default;

  virtual void scale_entity(const entity::Entity& object, QWidget* window, const style::Style& style) = 0;
  virtual void restart_entity(const entity::Entity& object, QWidget* window, const style::Style& style) = 0;
  virtual void suspend_cronjob(const entity::Entity& object, bool suspend) = 0;
  virtual void trigger_cronjob(const entity::Entity& object) = 0;
  // A shell in the pod's container, or on the node when no container is given.
  virtual void terminal(const entity::Entity& object, const std::optional<std::string>& container) = 0;
  virtual void delete_entity(const std::vector<entity::EntityType>& objects, QWidget* window,
                             const style::Style& style) = 0;
  // The objects an entry was chosen for left the table while its menu was open (they were
  // deleted): the user is told instead of the entry doing nothing. `action` is what the entry
  // does, as the action's failures name it ("scale", "trigger CronJob" …).
  virtual void objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) = 0;
};

}  // namespace controls::table
