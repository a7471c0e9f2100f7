/*
 * Gives one window its menu bar: About opens the About panel over that window, and Quit goes
 * through the delegate, which ends only when no window keeps unsaved edits.
 */
#include "app/shell/main_menu.h"

#include <QMainWindow>
#include <QMenuBar>

#include "app/shell/app_delegate.h"

namespace shell {

void install_main_menu(QMainWindow& window, AppDelegate& app_delegate) {
  auto* bar = new QMenuBar(&window);
  bar->setObjectName("main_menu");
  QMenu* menu = bar->addMenu("Tirzo");
  menu->setObjectName("menu_tirzo");
  QAction* about = menu->addAction("About");
  about->setObjectName("about");
  // With the delegate as context, the connection ends when the delegate is destroyed; the lambda
  // holds references to both objects.
  QObject::connect(about, &QAction::triggered, &app_delegate,
                   [&app_delegate, &window] { app_delegate.open_about(&window); });
  QAction* quit = menu->addAction("Quit");
  quit->setObjectName("quit");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QObject::connect(quit, &QAction::triggered, &app_delegate, &AppDelegate::quit);
  window.setMenuBar(bar);
}

}  // namespace shell
