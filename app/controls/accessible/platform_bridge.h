#pragma once

// Qt hands every accessibility event to the last update handler installed in place of the
// platform's bridge. A handler of ours mends the event, then passes it on: to the handler
// installed before it (a test's, or another of ours), or else to the bridge, as Qt would have.

#include <QAccessible>

namespace controls::accessible::platform_bridge {

void pass_on(QAccessibleEvent& event, QAccessible::UpdateHandler previous);

}  // namespace controls::accessible::platform_bridge
