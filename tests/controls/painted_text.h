#pragma once

// What a widget paints of its text, glyph by glyph: the widget is rendered onto a device whose
// paint engine keeps each text item Qt's painter hands it, with the characters the item draws
// and the glyphs that draw them. Each character's box is the advances of its glyphs where the
// engine would paint them; the characters of one cluster (a letter with its marks, a ligature)
// share its glyphs.

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace painted_text {

// A character painted, at its offset in the widget's text; its box on the screen.
struct Character {
  int offset;
  QRectF box;
};

// Where a character painted is in the widget's text, from where it lies in the text of the
// layout that paints it (asked while that layout paints); none for a character of another text.
using Locate = std::function<std::optional<int>(const QChar*)>;

// Everything `widget` paints of its text, its children included, that `locate` finds.
std::vector<Character> of(QWidget& widget, const Locate& locate);

// The characters a field paints, at their offsets; those of one character as the reader sees it
// (a letter with its marks, a surrogate pair) joined at its first offset.
std::vector<Character> of_field(QWidget& field, const QString& shown);

// The characters a multi-line view paints, at their positions in its document, joined as in a
// field.
std::vector<Character> of_view(QPlainTextEdit& view);

}  // namespace painted_text
