#pragma once

// The items of a held text (held_text.h) at its own offsets: its characters, words and sentences
// found in the text itself, so that a word or sentence runs on where a block of the document
// ends inside a line; its lines the rows the view draws, each ending with the line break the
// text has there, if any; its paragraphs the text's own lines, however many blocks hold one.
// The rules are those of text_document_items.h.

#include <QAccessible>

#include "app/controls/accessible/held_text.h"
#include "app/controls/accessible/text_items.h"

class QTextDocument;

namespace controls::accessible::held_text_items {

using text_items::Item;

// `offset` -1 stands for the end of the text; any other offset outside it has no item.
Item at(const QTextDocument& document, const held_text::HeldText& held, int offset,
        QAccessible::TextBoundaryType boundary);
Item before(const QTextDocument& document, const held_text::HeldText& held, int offset,
            QAccessible::TextBoundaryType boundary);
Item after(const QTextDocument& document, const held_text::HeldText& held, int offset,
           QAccessible::TextBoundaryType boundary);

}  // namespace controls::accessible::held_text_items
