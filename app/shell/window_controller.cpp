/*
 * Creates a Window that owns its controller, registers the controller in the shared list, and
 * swaps the window's toolbar and central widget, deleting the old ones later. window() casts
 * parent(), so the controller must stay a direct child of its Window.
 */
#include "app/shell/window_controller.h"

#include <algorithm>

#include <QScreen>

#include "app/shell/toolbar.h"
#include "app/shell/window.h"
#include "app/shell/window_list.h"
#include "app/shell/work_view_controller.h"

namespace shell {

WindowController::WindowController(Window* window) : QObject(window) {}

WindowController* WindowController::init(std::shared_ptr<WindowList> windows, const controls::style::Style& style,
                                         const QString& title) {
  auto* window = new Window(style.background);
  window->setWindowTitle(title);
  window->resize(DEFAULT_SIZE);
  // Created after the window so that it can be the window's QObject child; Window::closeEvent
  // finds it again with findChild.
  auto* controller = new WindowController(window);
  window->set_tab_service(windows);
  windows->add(controller);
  window->show();
  window->raise();
  window->activateWindow();
  window->set_selected(true);
  return controller;
}

Window* WindowController::window() const { return static_cast<Window*>(parent()); }

void WindowController::set_toolbar(Toolbar* toolbar) {
  if (toolbar_ != nullptr) {
    window()->removeToolBar(toolbar_);
    toolbar_->deleteLater();
  }
  toolbar_ = toolbar;
  window()->addToolBar(Qt::TopToolBarArea, toolbar);
}

void WindowController::set_content(QWidget* content) {
  // takeCentralWidget gives up ownership first, so setCentralWidget does not delete the old view
  // at once; hiding stops it painting until deleteLater runs.
  if (QWidget* previous = window()->takeCentralWidget()) {
    previous->hide();
    previous->deleteLater();
  }
  window()->setCentralWidget(content);
}

QWidget* WindowController::content() const { return window()->centralWidget(); }

bool WindowController::may_close() const {
  auto* work = qobject_cast<WorkViewController*>(content());
  return work == nullptr || work->may_close();
}

void WindowController::set_frame(const QRect& frame) {
  Window* window = this->window();
  window->resize(frame.size());
  if (frame.topLeft() == QPoint(0, 0)) {
    if (const QScreen* screen = window->screen()) {
      const QRect available = screen->availableGeometry();
      // A window larger than the screen keeps its title bar on the screen.
      const QPoint centred = available.center() - QPoint(frame.width() / 2, frame.height() / 2);
      window->move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
    }
    return;
  }
  window->move(frame.topLeft());
}

}  // namespace shell
