#pragma once

// Qt 6.4 describes a widget that lays out items of its own (a panel's strip of tabs, the cards of
// a Home window) as an unnamed filler, and its items as fillers too; for the strip, the scroll
// area's viewport and contents stand between the list and its items. What assistive tools see
// here instead: the list in the role it gives, named by its accessible name, with its items as
// its only children, in reading order. The items are described by listed_item.h.

#include <QAccessible>
#include <QList>

class QWidget;

namespace controls::accessible::item_list {

// Implemented by the list widget.
class ItemList {
 public:
  // QAccessible::PageTabList for a strip of tabs, QAccessible::List for other lists.
  virtual QAccessible::Role accessible_role() const = 0;
  // The items, in reading order: widgets inside the list's own.
  virtual QList<QWidget*> accessible_items() const = 0;

 protected:
  ~ItemList() = default;
};

// Every widget that implements ItemList answers with this interface. Call once QApplication is
// constructed.
void install();

}  // namespace controls::accessible::item_list
