#pragma once

// Feeding the sidebar from the definitions' row set.

// The row model's headers name variables `slots`, which Qt defines as a keyword macro.
#pragma push_macro("slots")
#undef slots
#include "background/row_set/entity_rows.h"
#pragma pop_macro("slots")

namespace controls::outline {

class Outline;

// A handler (with a new id) for the row set the outline was built over: every change that
// shows something reloads the outline on the main thread while it exists. Changes that show
// nothing (the objects of an initial listing) do not stop the worker for a hop.
row_set::RowSet::Handler outline_handler(Outline& outline);

}  // namespace controls::outline
