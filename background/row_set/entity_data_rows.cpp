// The table of rows of entity::Entity, instantiated once for the whole program.
#include "background/row_set/entity_rows.h"

namespace row_set {

template class BasicDataRows<entity::Entity>;

}  // namespace row_set
