#pragma once

// A menu that a control opens over itself (a table's context menu, a text's Copy and Select All)
// is a pop-up window of its own: Qt lists pop-up windows under no object and leaves menus out of
// a widget's children, so a screen reader hears its items focused but finds the menu nowhere in
// the tree. Here the control lists its open menu as its last child (item views in item_view.h,
// fields in line_edit.h, multi-line texts in plain_text_edit.h) and the menu names the control as
// its parent; its items are Qt's, named by their titles as shown.

#include <QAccessibleWidget>

class QMenu;

namespace controls::accessible::owned_menu {

// The menu open over `owner`: a shown pop-up menu whose parent is the control, or the viewport
// of a scrolling control (a multi-line text opens its menu there); null when none is.
QMenu* open_menu(const QWidget& owner);

// The children of a control that lists its open menu after the `others` Qt lists: how many, the
// one at `index` (null past them), and where `child` stands (-1 when it is not the open menu,
// for the caller to ask Qt).
int child_count(const QWidget& owner, int others);
QAccessibleInterface* menu_at(const QWidget& owner, int others, int index);
int index_of_menu(const QWidget& owner, int others, const QAccessibleInterface* child);

// Every menu whose owner is an item view, a field or a multi-line text answers with this
// interface. Call once QApplication is constructed.
void install();

// Qt's description of a widget, with the menu it opened listed after Qt's children.
class WidgetWithMenu : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
};

}  // namespace controls::accessible::owned_menu
