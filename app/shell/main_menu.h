#pragma once

// The menu bar of every window: "Tirzo" with About and Quit (Ctrl+Q).

class QMainWindow;

namespace shell {

class AppDelegate;

void install_main_menu(QMainWindow& window, AppDelegate& app_delegate);

}  // namespace shell
