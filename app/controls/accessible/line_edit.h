#pragma once

// What assistive tools see of a single-line field: what Qt's own line-edit interface shows
// (role, state, text, actions, caret, selection, editing, character places), with the character,
// word, sentence and line at, before and after every offset answered by
// accessible_text_items, so that no question hangs the program.

namespace controls::accessible::line_edit {

// Every QLineEdit and class derived from it that Qt would describe with its line-edit interface
// answers with this one instead (a spin box's inner field stays with its spin box, as in Qt).
// Call once QApplication is constructed: factories installed later are asked first.
void install();

}  // namespace controls::accessible::line_edit
