#pragma once

// A menu that a view opens over its items (a table's context menu) is a pop-up window of its own:
// Qt lists pop-up windows under no object, and names the application as such a menu's parent,
// so a screen reader hears its items focused but finds the menu nowhere in the tree. Here the
// view lists its open menu as its last child (item_view.h) and the menu names the view as its
// parent; its items are Qt's, named by their titles as shown.

class QAbstractItemView;
class QMenu;

namespace controls::accessible::view_menu {

// The menu open over `view`: a shown pop-up menu whose parent is the view; null when none is.
QMenu* open_menu(const QAbstractItemView& view);

// Every menu whose parent is a view answers with this interface. Call once QApplication is
// constructed.
void install();

}  // namespace controls::accessible::view_menu
