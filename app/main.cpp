#include <cstdlib>
#include <memory>
#include <string_view>

#include <QApplication>
#include <QThread>

#include "app/config.h"
#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/controls/theme.h"
#include "app/qt_main_thread.h"
#include "app/shell/app_delegate.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"
#include "background/common/main_thread.h"
#include "background/context/tls_provider.h"
#include "log/fatal.h"
#include "log/log.h"

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo";

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt stops with a terse message of its own when no display can be reached; say what helps.
void check_display() {
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return;
  fatal("Tirzo needs a graphical display, and neither DISPLAY nor WAYLAND_DISPLAY is set. "
        "Start it from a desktop session, or under a virtual display: xvfb-run -a tirzo");
}

}  // namespace

int main(int, char** argv) {
  context::check();
  const auto style = controls::style::Style::dark();
  const app::Config config = app::Config::load();
  if (auto installed = logging::set_global_default({logging::level_filter_from_config(config.log_level),
                                                    logging::colour_from_environment(), {}});
      !installed) {
    fatal("Unable to install global subscriber: " + installed.error());
  }
  logging::set_thread_name("main");
  check_display();

  // No command-line option is read: Qt sees the program's name alone.
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  if (QThread::currentThread() != application.thread()) fatal("not running on the main thread");
  QApplication::setApplicationName("Tirzo");
  QApplication::setWindowIcon(app::symbols::window_icon(assets::APP_LOGO));
  controls::theme::apply(application, style);
  controls::accessible::install();
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  TLOG_INFO("configuration loaded: {} kubeconfig file(s)", config.kube_config_path.size());

  shell::AppDelegate app_delegate(style, config);
  app_delegate.application_did_finish_launching();
  const int status = QApplication::exec();
  app_delegate.will_terminate();
  return status;
}
