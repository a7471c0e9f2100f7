#pragma once

// The exact text of a document. QTextDocument::toPlainText() turns non-breaking spaces into
// plain spaces, which would change the values of a YAML text the user saves; this keeps every
// character and only turns the line separators of the document back into line feeds.

#include <QString>

class QTextDocument;

namespace panels::entity {

QString document_text(const QTextDocument& document);

}  // namespace panels::entity
