#pragma once

// The program's own answers to assistive tools, where Qt 6.4's are faulty (each file of this
// folder opens with the fault it mends): scroll areas, single-line fields, multi-line texts (and
// those a view holds otherwise than in its document), what a text edit tells of a change, lists
// that lay out their own items (tab strips, cards) and links drawn by their widgets.

namespace controls::accessible {

// Installs every one of them, once; call once QApplication is constructed.
void install();

}  // namespace controls::accessible
