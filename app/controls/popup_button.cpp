#include "app/controls/popup_button.h"

#include <QMenu>
#include <QMouseEvent>

namespace elements::common::button {

PopupButton::PopupButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void PopupButton::set_menu(QMenu* menu) { menu_ = menu; }

// The menu is not QToolButton's own: that one opens below the button after a delay and adds
// an arrow to the drawing.
void PopupButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QToolButton::mousePressEvent(event);
    return;
  }
  event->accept();
  if (menu_ != nullptr) menu_->popup(event->globalPosition().toPoint());
}

}  // namespace elements::common::button
