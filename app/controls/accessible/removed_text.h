#pragma once

// Qt 6.4 tells assistive tools of a deletion in a text edit with as many spaces as characters
// went (it no longer has the text when it tells), so a screen reader says "space" for every
// character the user deletes; and it tells an inserted line break as a paragraph separator,
// where the text it gives has a line feed. Here every insertion is told with line feeds, and
// the deletions of a recorded text carry the characters deleted: an editable text keeps a copy
// of its text while an assistive tool is active, shown or not; a read-only text, whose changes
// are the program's own, tells what it is about to remove. A held text (held_text.h) tells its
// changes itself, as they are.

class QPlainTextEdit;

namespace controls::accessible::removed_text {

// Records `edit` from now on (once).
void record(QPlainTextEdit& edit);

// Tells the handler that the program is about to remove the characters from `from` to `to` of
// a read-only `edit` (the Logs page dropping its oldest lines), so that the removal is told as
// them. Reads them only while an assistive tool is active.
void removing(QPlainTextEdit& edit, int from, int to);

// Installs, once, the handler that mends what the recorded texts tell. A handler installed
// before it (a test's) still gets every event, mended; without one, the platform does.
void install();

}  // namespace controls::accessible::removed_text
