// The resource table's context menu acting through the window's entity actions.

#include <utility>

#include "app/shell/actions/actions.h"

namespace actions {

namespace {

// Adapts Actions to the table's TableActions interface: each override passes its arguments
// unchanged to the method of the same name on the held Actions, adding no checks or state of its
// own.
class EntityTableActions final : public controls::table::TableActions {
 public:
  explicit EntityTableActions(Actions actions) : actions_(std::move(actions)) {}

  void scale_entity(const entity::Entity& object, QWidget* window, const controls::style::Style& style) override {
    actions_.scale_entity(object, window, style);
  }
  void restart_entity(const entity::Entity& object, QWidget* window, const controls::style::Style& style) override {
    actions_.restart_entity(object, window, style);
  }
  void suspend_cronjob(const entity::Entity& object, bool suspend) override {
    actions_.suspend_cronjob(object, suspend);
  }
  void trigger_cronjob(const entity::Entity& object) override { actions_.trigger_cronjob(object); }
  void terminal(const entity::Entity& object, const std::optional<std::string>& container) override {
    actions_.terminal(object, container);
  }
  void delete_entity(const std::vector<entity::EntityType>& objects, QWidget* window,
                     const controls::style::Style& style) override {
    actions_.delete_entity(objects, window, style);
  }
  void objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) override {
    actions_.objects_gone(action, objects);
  }

 private:
  // Held by value; every forwarded call goes to this one copy.
  Actions actions_;
};

}  // namespace

// Each call returns a new adapter that owns the moved-in Actions, handed out as the interface
// type.
std::shared_ptr<controls::table::TableActions> table_actions(Actions actions) {
  return std::make_shared<EntityTableActions>(std::move(actions));
}

}  // namespace actions
