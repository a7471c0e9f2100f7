#pragma once

// The items of a multi-line text (the character, word, sentence, line or paragraph at, before or
// after an offset), on the rules a single line's items keep (text_items.h), with lines as the
// view shows them: a wrapped paragraph is several lines, and a paragraph's last line ends with
// its line feed. Qt 6.4's interface of a text edit walks a text cursor instead and answers
// wrongly: the line after an offset is the line at it, the line before the first is the first,
// the word after one is the word at it, and an offset past the end answers with the caret's item.
//
// The cost of a question grows with the paragraphs around the offset, not with the text: a word
// or sentence never runs across a line feed, so only where the item found touches the edge of
// the paragraphs read (spaces and marks before a word run on over blank lines) are more read.

#include <QAccessible>

#include "app/controls/accessible/text_items.h"

class QTextDocument;

namespace controls::accessible::text_document_items {

using text_items::Item;

// `offset` -1 stands for the end of the text; any other offset outside it has no item. Lines
// are laid out where the view has not laid them out yet.
Item at(const QTextDocument& document, int offset, QAccessible::TextBoundaryType boundary);
Item before(const QTextDocument& document, int offset, QAccessible::TextBoundaryType boundary);
Item after(const QTextDocument& document, int offset, QAccessible::TextBoundaryType boundary);

// The number of characters of the text, its line feeds counted.
int length(const QTextDocument& document);

// The text from `start` to `end`, each paragraph's end a line feed; clamped to the text.
QString text(const QTextDocument& document, int start, int end);

}  // namespace controls::accessible::text_document_items
