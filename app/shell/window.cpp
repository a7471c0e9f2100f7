/*
 * Gives each application window a flat background colour, keeps the selected flag on at most one
 * Window by clearing it on every other top-level Window, and on close asks the controller for
 * leave before that controller is dropped from the shared window list.
 */
#include "app/shell/window.h"

#include <QApplication>
#include <QCloseEvent>

#include "app/shell/window_controller.h"
#include "app/shell/window_list.h"

namespace shell {

Window::Window(const QColor& background) {
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, background);
  setPalette(palette);
  setAutoFillBackground(true);
}

void Window::set_selected(bool selected) {
  if (selected) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* other = qobject_cast<Window*>(widget); other != nullptr && other != this) other->selected_ = false;
    }
  }
  // Turning the flag off touches only this window; only turning it on clears the others.
  selected_ = selected;
}

void Window::set_tab_service(std::shared_ptr<WindowList> windows) { tab_service_ = std::move(windows); }

void Window::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) set_selected(true);
  QMainWindow::changeEvent(event);
}

void Window::closeEvent(QCloseEvent* event) {
  auto* controller = findChild<WindowController*>();
  if (controller != nullptr && !controller->may_close()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  // The controller is removed only when the close went through; a null controller still prunes
  // entries whose controllers are gone.
  if (event->isAccepted() && tab_service_ != nullptr) tab_service_->remove(controller);
}

}  // namespace shell
