#pragma once

// Qt 6.4's interface of a line edit never answers some text questions (its generic search for
// the word or sentence at the end of a text does not end, and the program hangs for good), lays
// the whole text out again for the place of each character and puts it where the field does not
// draw it (its icon, margins, centring and scroll left out), and does arithmetic on a client's
// offsets unchecked. What assistive tools see of a single-line field here: what Qt's own
// interface shows (role, state, text, actions, caret, selection, editing), with the items at,
// before and after every offset answered by text_items, each character placed where the field
// draws it (caret_places), and offsets outside the text refused.

namespace controls::accessible::line_edit {

// Every QLineEdit and class derived from it that Qt would describe with its line-edit interface
// answers with this one instead (a spin box's inner field stays with its spin box, as in Qt).
// Call once QApplication is constructed: factories installed later are asked first.
void install();

}  // namespace controls::accessible::line_edit
