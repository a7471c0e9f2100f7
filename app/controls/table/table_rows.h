#pragma once

// The row model as the table code includes it. The row model's headers name variables `slots`,
// which Qt defines as a keyword macro: it is set aside while they are read, whatever the includer
// read before.

#pragma push_macro("slots")
#undef slots
#include "background/row_set/entity_rows.h"
#pragma pop_macro("slots")
