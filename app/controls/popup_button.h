#pragma once

// A borderless image button that pops up its menu where it is pressed with the primary button
// (the Shell button of a pod's page). The caller sets its icon and its menu.

#include <QPointer>
#include <QToolButton>

class QMenu;

namespace elements::common::button {

class PopupButton final : public QToolButton {
 public:
  explicit PopupButton(QWidget* parent = nullptr);

  // Not owned; the menu's parent keeps it. A press without a menu does nothing.
  void set_menu(QMenu* menu);
  QMenu* popup_menu() const { return menu_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPointer<QMenu> menu_;
};

}  // namespace elements::common::button
