#pragma once

// The elements of one container's block on a pod's page, top to bottom: its name, "Image",
// "Command", the metrics bars, the state and probe tile rows, the lists "Ports",
// "Environment variables" and "Volumes", and a blank line as the block's bottom margin. Each
// element reads an entity::Entity::Container or ContainerWithMetric.

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"

namespace elements::containers {

common::reloader::ElementList container_elements(const controls::style::Style& style);

}  // namespace elements::containers
