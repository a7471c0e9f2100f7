#pragma once

// The cluster actions a resource table's context menu offers, as the window's entity actions
// provide them: the sheets for scale, restart and delete open on `window`.

#include <optional>
#include <string>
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
};

}  // namespace controls::table
