#pragma once

// A container section of a pod's page: the heading "Init" (the pod's init containers) or
// "Container" (its containers), then one rounded block per container in the order of the pod's
// spec. The blocks are built from the first pod that reaches the section; every copy of the pod
// then reloads each block with its container, the container's own status (found by name, so
// statuses listed in another order still land on their container) and the pod's metrics.
//
// A pod may list a thousand containers; a block is a few dozen widgets, so a section builds
// blocks for the first MAX_BLOCKS containers only and ends with "… and N more" for the rest
// (the YAML page shows them all).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"

namespace elements::containers {

enum class ContainerListKind : std::uint8_t {
  Init,       // spec.initContainers with status.initContainerStatuses; heading "Init"
  Container,  // spec.containers with status.containerStatuses; heading "Container"
};

// The containers of that list of the pod, in the pod's own order, each with its status (absent when the
// pod reports none under its name) and the pod's metrics (absent for a pod without them). Every
// value is an entity::Entity::ContainerWithMetric for a pod with metrics, else a Container.
// At most `limit` values, those of the first containers.
std::vector<entity::Entity> container_values(ContainerListKind kind, const entity::Entity& pod,
                                             std::size_t limit = std::numeric_limits<std::size_t>::max());

class Containers final : public QWidget, public common::reloader::ElementReloader {
 public:
  static constexpr std::size_t MAX_BLOCKS = 20;

  Containers(ContainerListKind kind, controls::style::Style style, QWidget* parent = nullptr);

  // Any object other than a pod changes nothing (the first one still fixes the blocks: none).
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  // The blocks hold nothing live.
  void stop() override {}

  QLabel& heading() { return *heading_; }
  // The element lists of the blocks, one per container of the first pod.
  const std::vector<common::reloader::ElementList>& groups() const { return groups_; }
  // The rounded block of each group.
  const std::vector<QWidget*>& blocks() const { return blocks_; }
  // The "… and N more" line, shown while the pod lists more containers than there are blocks.
  QLabel& more_note() { return *more_; }

 private:
  void build(const entity::Entity& pod);
  void show_more(std::size_t containers);

  controls::style::Style style_;
  ContainerListKind kind_;
  QLabel* heading_;
  QLabel* more_;
  std::vector<common::reloader::ElementList> groups_;
  std::vector<QWidget*> blocks_;
  bool built_ = false;
};

}  // namespace elements::containers
