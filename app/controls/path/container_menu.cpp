/*
 * Builds the container selector's menu. container_names reads a pod's container names from
 * whichever of four entity shapes it holds. ContainerMenu turns those names into multiple-choice
 * MenuItems and forwards each item's titles_chosen as containers_chosen. check_only resets the
 * checks from outside without emitting containers_chosen.
 */
#include "app/controls/path/container_menu.h"

#include "app/controls/path/menu_item.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"
#pragma push_macro("slots")
#undef slots
#include "background/entity/entity.h"
#include "background/row_set/entities/pod.h"
#pragma pop_macro("slots")

namespace elements::menu {

namespace {

template <class Row>
std::vector<std::string> names_of_row(const Row& row) {
  std::vector<std::string> names;
  // Row shapes take their names from row_record().containers, in that order.
  for (const auto& container : row.row_record().containers) names.push_back(container.name);
  return names;
}

std::vector<std::string> names_of_object(const kube::Object& pod) {
  std::vector<std::string> names;
  // A container whose "name" has no string value is skipped, so the list can be shorter than
  // spec.containers.
  for (const auto container : pod.spec()["containers"].items()) {
    if (const auto name = container["name"].string()) names.emplace_back(*name);
  }
  return names;
}

}  // namespace

std::vector<std::string> container_names(const entity::Entity& pod) {
  // Each shape is tried in turn. Any other entity yields an empty list, and the menu then has no
  // entries.
  if (const auto* row = pod.get_if<entity::Entity::PodListWithMetrics>()) return names_of_row(*row);
  if (const auto* row = pod.get_if<entity::Entity::PodList>()) return names_of_row(*row);
  if (const auto* object = pod.get_if<entity::Entity::PodWithMetric>()) return names_of_object(object->object);
  if (const auto* object = pod.get_if<entity::Entity::Pod>()) return names_of_object(object->object);
  return {};
}

ContainerMenu::ContainerMenu(const controls::style::Style& style, const std::vector<std::string>& containers,
                             std::size_t checked, QWidget* parent)
    : QMenu(parent) {
  const QIcon image = app::symbols::image_icon(assets::POD);
  for (std::size_t i = 0; i < containers.size(); ++i) {
    auto* item = new controls::path::MenuItem(style, QString::fromStdString(containers[i]), image, this);
    connect(item, &controls::path::MenuItem::titles_chosen, this, &ContainerMenu::containers_chosen);
    // With the default checked of SIZE_MAX every index is below it, so all start checked. Example:
    // three containers with checked 1 leave only the first checked, and checked 0 leaves none
    // checked.
    item->set_state(i < checked);
    addAction(item);
  }
  controls::path::set_selection_mode(*this, controls::path::SelectionMode::SelectAny);
}

void ContainerMenu::check_only(const QStringList& names) {
  for (auto* action : actions()) {
    // Actions that are not MenuItems are skipped and names not in the menu are ignored. An empty
    // list unchecks every item, since set_state does not apply the last-checked rule.
    if (auto* item = dynamic_cast<controls::path::MenuItem*>(action)) item->set_state(names.contains(item->title()));
  }
}

}  // namespace elements::menu
