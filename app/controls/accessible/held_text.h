#pragma once

// A text view whose document holds its text otherwise than character for character: a line too
// long to lay out at once as several blocks (a block ends where the line goes on), every line
// break as one block separator ("\r\n" too). Assistive tools read the text itself, at its own
// offsets: the view's accessible interface (plain_text_edit.h) answers through this one, and
// the view tells the changes of its text, not those of its document.

#include <QString>

class QObject;
class QPlainTextEdit;

namespace controls::accessible::held_text {

class HeldText {
 public:
  // The text as assistive tools read it: empty while the view hides it.
  virtual QString held_text() const = 0;
  // Where a position of the document is in the text.
  virtual int held_offset(int position) const = 0;
  // The position of the document that holds an offset of the text; an offset within a line
  // break that the document holds as one separator goes to that separator.
  virtual int document_position(int offset) const = 0;

 protected:
  ~HeldText() = default;
};

// The held text of a text view that has one.
const HeldText* of(const QObject* object);

// Stops Qt telling assistive tools the changes of `edit`'s document as changes of its text (with
// a line feed for each block's end, and spaces for what went); call once, when the view is made.
void tell_own_changes(QPlainTextEdit& edit);

// Tells assistive tools that the text of `edit` went from `before` to `after` (when it changed
// and a tool listens).
void tell_change(QPlainTextEdit& edit, const QString& before, const QString& after);

// Installs, once, the handler that tells the caret and the selection of a held text at the
// text's offsets (Qt tells them at the document's).
void install();

}  // namespace controls::accessible::held_text
