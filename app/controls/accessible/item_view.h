#pragma once

// What assistive tools see of a table, tree or list view: the view as Qt describes it, and every
// object Qt hands out for it (cells, items, headers) standing on Qt's own, answering safely at
// any time while the rows change under it. An object whose row went, or that a reset or a sort
// left behind, is invalid and answers nothing, never with another row's data; a place without a
// cell answers with a cell that says so (gone_cell.h), never null.
//
// Qt 6.4 also describes the cells of a view as focused whenever they are the view's current
// item, whether or not the view has the keyboard: once the focus moves on, a screen reader finds
// the new focus and the view's last cell focused at once. The view also calls itself focused
// while its current cell is. Here exactly one of the view and its cells is focused while the
// view has the keyboard (the current cell, or the view when none is current), and none of them
// otherwise.
//
// An open menu of the view (owned_menu.h) is its last child; a widget set on an item of a table
// or list is that item's child.

class QAccessibleInterface;
class QWidget;

namespace controls::accessible::item_view {

// Every QTableView, QTreeView and QListView answers with this interface. Call once QApplication
// is constructed.
void install();

// The item of a table or list that `widget` is set on (setIndexWidget), as assistive tools see
// it: the parent an interface of such a widget names. Null when the widget is set on none.
QAccessibleInterface* item_of(const QWidget& widget);

}  // namespace controls::accessible::item_view
