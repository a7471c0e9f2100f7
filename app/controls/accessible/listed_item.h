#pragma once

// An item of a list described by item_list.h (a tab of a strip, a card of a Home window). Qt 6.4
// sees it as an unnamed filler with no selected state, whose parent is whatever widget holds it.
// What assistive tools see here instead: the item in the role it gives, named by its accessible
// name, selectable and selected while it is the list's selected one, with the list as its
// parent. Qt places it and calls it showing wherever it stands; here only the part the widgets
// holding it leave in sight is its place, and an item with none (a tab scrolled out of its
// strip) is neither visible nor showing, and lists none of its parts (a tab's close button).

#include <QAccessible>

class QWidget;

namespace controls::accessible::listed_item {

// Implemented by the item widget.
class ListedItem {
 public:
  // QAccessible::PageTab in a strip of tabs, QAccessible::ListItem in other lists.
  virtual QAccessible::Role accessible_role() const = 0;
  virtual bool accessible_selected() const = 0;

 protected:
  ~ListedItem() = default;
};

// Tells assistive tools that the item's selected state changed; call after the change.
void tell_selection_changed(QWidget& item);

// Every widget that implements ListedItem answers with this interface. Call once QApplication
// is constructed.
void install();

}  // namespace controls::accessible::listed_item
