#include "background/row_set/handle_event.h"

namespace row_set {

bool init_done_reloads(const entity::EntityType& entity_type) {
  return !entity_type.is<entity::EntityType::NodeMetric>() && !entity_type.is<entity::EntityType::PodMetric>();
}

}  // namespace row_set
