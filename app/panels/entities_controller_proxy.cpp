/*
 * Forwards each call to the panels controller through a QPointer, which Qt sets to null when the
 * controller is destroyed. Every method checks it first and does nothing once it is null. Copies
 * of a proxy all point to the same controller.
 */
#include "app/panels/entities_controller_proxy.h"

#include "app/panels/entities_controller.h"

namespace panels {

EntitiesControllerProxy::EntitiesControllerProxy(QPointer<EntitiesController> controller)
    : controller_(std::move(controller)) {}

void EntitiesControllerProxy::create_panel(std::optional<::entity::EntityType> entity_type) const {
  // The optional kind is taken by value and moved on, so no second copy is made.
  if (controller_ != nullptr) controller_->create_panel(std::move(entity_type));
}

void EntitiesControllerProxy::select_panel(const boost::uuids::uuid& panel_id) const {
  if (controller_ != nullptr) controller_->select_panel(panel_id);
}

void EntitiesControllerProxy::close_panel(const boost::uuids::uuid& panel_id) const {
  if (controller_ != nullptr) controller_->close_panel(panel_id);
}

void EntitiesControllerProxy::open_entity_in_next_panel(const boost::uuids::uuid& panel_id,
                                                        ::entity::EntityType entity_type) const {
  if (controller_ != nullptr) controller_->open_entity_in_next_panel(panel_id, entity_type);
}

void EntitiesControllerProxy::namespaces_chosen(const ::entity::EntityType& entity_type) const {
  if (controller_ != nullptr) controller_->namespaces_chosen(entity_type);
}

void EntitiesControllerProxy::notify(const watcher::TaskResult& result) const {
  if (controller_ != nullptr) controller_->notify(result);
}

}  // namespace panels
