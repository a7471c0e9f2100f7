#pragma once

// Qt 6.4's interface of a scroll area reads its list of children at any index a client asks
// for: a screen reader that counted the children before a scroll bar hid asks one past the end,
// and the program dies reading beyond the list. What assistive tools see of a plain scroll area
// here: its viewport, the containers of the scroll bars that show, and the corner widget when it
// shows, as Qt lists them, with no child answered for an index outside that list.

namespace controls::accessible::scroll_area {

// Every scroll area that Qt would describe with its own plain scroll-area interface (QScrollArea
// and classes derived straight from QAbstractScrollArea) answers with this one instead. Call
// once QApplication is constructed: factories installed later are asked first.
void install();

}  // namespace controls::accessible::scroll_area
