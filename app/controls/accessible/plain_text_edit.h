#pragma once

// What assistive tools see of a multi-line text (the YAML editor, the Logs page, a detail page's
// values): Qt 6.4's interface of a plain text edit (role, state, text, selection, caret,
// character places, attributes, editing), which is private to Qt and repeated here, with its
// faults mended:
// - its items, found with a text cursor, are wrong (the line after an offset is the line at it,
//   the line before the first is the first, the word after one is the word at it, an offset
//   past the end answers with the caret's item): text_document_items answers them;
// - it edits a read-only text, and uses a client's offsets unchecked;
// - it reads the document, where a view may hold its text otherwise (held_text.h): such a text
//   is answered at its own offsets, its items by held_text_items.

class QAccessibleInterface;
class QObject;
class QString;

namespace controls::accessible::plain_text_edit {

// The interface of a QPlainTextEdit or a class derived from it; nothing for anything else.
QAccessibleInterface* factory(const QString& class_name, QObject* object);

// Installs the factory once; call once QApplication is constructed (factories installed later
// are asked first).
void install();

}  // namespace controls::accessible::plain_text_edit
