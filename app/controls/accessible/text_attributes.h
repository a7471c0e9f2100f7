#pragma once

// The text attributes of a multi-line text at an offset, as Qt 6.4's interface of a text edit
// writes them ("font-family:\"Inter\";font-size:10pt;…;", IAccessible2's names), with the
// stretch of text they hold for. Qt's interface is private to Qt; this repeats its answer.

#include <QString>

class QTextDocument;

namespace controls::accessible::text_attributes {

struct Attributes {
  QString text;
  int start = -1;
  int end = -1;
};

// `offset` is within the text or at its end (the last character's attributes); anything else has
// none (start and end -1).
Attributes at(const QTextDocument& document, int offset);

}  // namespace controls::accessible::text_attributes
