#pragma once

// Qt 6.4 describes the cells of a table, tree or list view as focused whenever they are the
// view's current item, whether or not the view has the keyboard: once the focus moves on, a
// screen reader finds the new focus and the view's last cell focused at once (a list's table, the
// sidebar's tree and a field: three). The view also calls itself focused while its current cell
// is. What assistive tools see here instead: the view as Qt describes it, with exactly one of
// the view and its cells focused while the view has the keyboard (the current cell, or the view
// when none is current), and none of them otherwise.

namespace controls::accessible::item_view {

// Every QTableView, QTreeView and QListView answers with this interface. Call once QApplication
// is constructed.
void install();

}  // namespace controls::accessible::item_view
