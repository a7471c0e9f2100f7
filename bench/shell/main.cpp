// shell_bench: how long the application takes to show its windows, against the test API server
// with the sample cluster.
//   start: from spawning the process until its Home window has painted its cards;
//   open:  from the double-click on a card until the work window has painted.
// The parent starts the server and a configuration in a private folder, then runs itself as a
// child (`--child`) that does what `main` does, for --runs rounds; it prints the medians.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "api_server/api_server.h"
#include "app/config.h"
#include "app/controls/style.h"
#include "app/controls/theme.h"
#include "app/qt_main_thread.h"
#include "app/shell/app_delegate.h"
#include "app/shell/context_item_view.h"
#include "app/shell/context_list.h"
#include "app/shell/home_view_controller.h"
#include "app/shell/window_controller.h"
#include "app/shell/window_list.h"
#include "background/common/main_thread.h"
#include "background/context/tls_provider.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Reports, once the event loop is back, the first paint of an object whose class or object
// name matches: by then the whole window has painted in that pass.
class FirstPaint : public QObject {
 public:
  FirstPaint(const char* name, std::function<void()> done) : name_(name), done_(std::move(done)) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!fired_ && event->type() == QEvent::Paint &&
        (object->objectName() == QLatin1String(name_) || std::strcmp(object->metaObject()->className(), name_) == 0)) {
      fired_ = true;
      QTimer::singleShot(0, this, done_);
    }
    return false;
  }

 private:
  const char* name_;
  std::function<void()> done_;
  bool fired_ = false;
};

int child(char** argv) {
  context::check();
  const auto style = controls::style::Style::dark();
  const app::Config config = app::Config::load();
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  controls::theme::apply(application, style);
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  shell::AppDelegate app_delegate(style, config, [](std::string_view) {});

  Clock::time_point clicked;
  FirstPaint work_painted("panels", [&] {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clicked).count();
    std::printf("open %lld\n", static_cast<long long>(ns));
    std::fflush(stdout);
    QApplication::quit();
  });
  FirstPaint home_painted("shell::ContextItemView", [&] {
    std::printf("home\n");
    std::fflush(stdout);
    application.installEventFilter(&work_painted);
    auto* home = qobject_cast<shell::HomeViewController*>(app_delegate.windows().controllers().at(0)->content());
    auto* card = home->collection()->cards().at(0);
    const QPointF at = QRectF(card->rect()).center();
    clicked = Clock::now();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, card->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(card, &event);
    }
  });
  application.installEventFilter(&home_painted);
  app_delegate.application_did_finish_launching();
  return QApplication::exec();
}

double median_ms(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

int parent(const char* self, int runs) {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  const auto server = test_api::ApiServer::start(options);
  const auto config_home = server->work_dir() / "bench-config";
  std::filesystem::create_directories(config_home / "tirzo");
  std::ofstream(config_home / "tirzo" / "config.toml")
      << "log_level = \"off\"\nkube_config_path = ['" << server->kubeconfig_path().string() << "']\n";
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  std::vector<double> start_ms;
  std::vector<double> open_ms;
  for (int run = 0; run < runs; ++run) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    char* child_argv[] = {const_cast<char*>(self), const_cast<char*>("--child"), nullptr};
    pid_t pid = 0;
    const auto spawned = Clock::now();
    if (posix_spawn(&pid, self, &actions, nullptr, child_argv, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    FILE* out = fdopen(pipe_fds[0], "r");
    char line[128];
    while (std::fgets(line, sizeof line, out) != nullptr) {
      if (std::strncmp(line, "home", 4) == 0) {
        start_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - spawned).count());
      } else if (std::strncmp(line, "open ", 5) == 0) {
        open_ms.push_back(std::strtod(line + 5, nullptr) / 1e6);
      }
    }
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::printf("runs=%d start_to_home_painted_ms=%.1f double_click_to_work_painted_ms=%.1f\n", runs,
              median_ms(start_ms), median_ms(open_ms));
  return start_ms.size() == static_cast<std::size_t>(runs) && open_ms.size() == static_cast<std::size_t>(runs) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child(argv);
  int runs = 9;
  if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  return parent("/proc/self/exe", runs);
}
