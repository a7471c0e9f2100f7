#pragma once

// The container selector of a pod's logs page: one entry per container, in the pod's order,
// titled with its name and all checked at first. Multiple choice: a click toggles one container
// (the last checked one stays checked) and the menu reports the names now checked.
//
//   auto* menu = new elements::menu::ContainerMenu(style, elements::menu::container_names(pod));
//   QObject::connect(menu, &elements::menu::ContainerMenu::containers_chosen, logs_view,
//                    [logs_view](const QStringList& names) { logs_view->select_container(names); });
//   auto* selector = new controls::path::Path(style, menu, false);
//
// Names are kept exactly (QAction::data() and MenuItem::title()); '&' in them shows as itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QMenu>
#include <QStringList>

#include "app/controls/style.h"

namespace entity {
class Entity;
}

namespace elements::menu {

// The container names of a pod row (entity::Entity::PodListWithMetrics or PodList: its
// containers' statuses in order) or a pod object (Pod or PodWithMetric: spec.containers in
// order); empty for anything else.
std::vector<std::string> container_names(const entity::Entity& pod);

class ContainerMenu final : public QMenu {
  Q_OBJECT

 public:
  // Every container is offered; the first `checked` of them start checked.
  ContainerMenu(const controls::style::Style& style, const std::vector<std::string>& containers,
                std::size_t checked = SIZE_MAX, QWidget* parent = nullptr);

  // Checks exactly the containers named.
  void check_only(const QStringList& names);

 Q_SIGNALS:
  // After a click: the names of the checked containers, in menu order.
  void containers_chosen(const QStringList& names);
};

}  // namespace elements::menu
