#pragma once

// Qt 6.4 tells assistive tools of a deletion in a text edit with as many spaces as characters
// went (it no longer has the text when it tells), so a screen reader says "space" for every
// character the user deletes; and it tells an inserted line break as a paragraph separator,
// where the text it gives has a line feed. An editable text recorded here keeps a copy of its
// text, from which the deletions it tells carry the characters deleted.

class QPlainTextEdit;

namespace controls::accessible::removed_text {

// Keeps the text of an editable `edit` from now on (once; a read-only text, such as the Logs
// page's, is not kept: it takes no deletion from the user).
void record(QPlainTextEdit& edit);

// Installs, once, the handler that mends what the recorded texts tell. A handler installed
// before it (a test's) still gets every event, mended; without one, the platform does.
void install();

}  // namespace controls::accessible::removed_text
