#pragma once

// What assistive tools see of a plain scroll area: its viewport, the containers of the scroll
// bars that show, and the corner widget when it shows, as Qt lists them, with no child answered
// for an index outside that list.

namespace controls::accessible::scroll_area {

// Every scroll area that Qt would describe with its own plain scroll-area interface (QScrollArea
// and classes derived straight from QAbstractScrollArea) answers with this one instead. Call
// once QApplication is constructed: factories installed later are asked first.
void install();

}  // namespace controls::accessible::scroll_area
