#pragma once

// The items of a single-line text that assistive tools ask for (the character, word, sentence or
// line at, before or after an offset), answered as Qt's generic text interface answers, but
// always: Qt's own search for the end of the item at an offset never stops where its boundary
// finder runs off the text (at the end of a text after a word or sentence, at the start of a text
// that opens with a space or a mark), and the program that asks then hangs for good.

#include <QAccessible>
#include <QString>

namespace controls::accessible::text_items {

// `start` and `end` are -1 where there is no such item (`text` is then empty), with the one
// exception Qt has: an item before the first item of the text starts at -1 and ends at 0.
struct Item {
  QString text;
  int start = -1;
  int end = -1;

  friend bool operator==(const Item&, const Item&) = default;
};

// Which item of an offset is asked for: the one before it, at it or after it.
enum class Side { Before, At, After };

// Whether a text of `size` characters may have an item on that side of `offset`: an empty text
// has none, nor has a text before its start, after its end, or at an offset outside it.
bool may_have_item(Side side, int offset, int size);

// `offset` -1 stands for the end of `text`; any other offset outside the text has no item.
Item at(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Item before(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Item after(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

}  // namespace controls::accessible::text_items
