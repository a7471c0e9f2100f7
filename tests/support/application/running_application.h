#pragma once

// The whole application started in this process, as `main` starts it, against the test API
// server: the application delegate with the dark theme and a configuration that names the
// server's kubeconfig (plus any other files), and its first Home window. Interface suites
// drive it as a user would; the screenshot suite adds a picture of every window it reaches.
// Header-only: a suite links tirzo_app, tirzo_ui_test_support and tirzo_test_api_server.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QPointer>

#include "api_server/api_server.h"
#include "app/config.h"
#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/qt_main_thread.h"
#include "app/shell/app_delegate.h"
#include "app/shell/context_item_view.h"
#include "app/shell/context_list.h"
#include "app/shell/home_view_controller.h"
#include "app/shell/toolbar.h"
#include "app/shell/window.h"
#include "app/shell/window_controller.h"
#include "app/shell/window_list.h"
#include "app/shell/work_view_controller.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"
#include "background/common/main_thread.h"
#include "background/context/tls_provider.h"
#include "ui/ui_actions.h"

namespace app_test {

// What `main` does once per process before the first window.
inline void prepare_process() {
  static std::once_flag once;
  std::call_once(once, [] {
    context::check();
    common::install_main_thread(std::make_shared<app::QtMainThread>());
    QApplication::setApplicationName("Tirzo");
    QApplication::setWindowIcon(app::symbols::image_icon(assets::APP_LOGO));
    controls::accessible::install();
  });
}

inline shell::HomeViewController* home_view(shell::WindowController* controller) {
  return controller == nullptr ? nullptr : qobject_cast<shell::HomeViewController*>(controller->content());
}

inline shell::WorkViewController* work_view(shell::WindowController* controller) {
  return controller == nullptr ? nullptr : qobject_cast<shell::WorkViewController*>(controller->content());
}

// The card of the context named `name` in a Home window; null when not shown.
inline shell::ContextItemView* card(shell::WindowController* controller, const std::string& name) {
  auto* home = home_view(controller);
  if (home == nullptr) return nullptr;
  for (auto* card : home->collection()->cards()) {
    if (card->context().name == name) return card;
  }
  return nullptr;
}

inline std::unique_ptr<test_api::ApiServer> start_sample_cluster() {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  return test_api::ApiServer::start(options);
}

class RunningApplication {
 public:
  // `server` may be null for a configuration of local files only.
  RunningApplication(std::unique_ptr<test_api::ApiServer> server, std::vector<std::string> extra_kubeconfigs = {})
      : server_(std::move(server)) {
    prepare_process();
    app::Config config{"ERROR", {}};
    if (server_ != nullptr) config.kube_config_path.push_back(server_->kubeconfig_path().string());
    for (auto& path : extra_kubeconfigs) config.kube_config_path.push_back(std::move(path));
    app_delegate_ = std::make_unique<shell::AppDelegate>(controls::style::Style::dark(), std::move(config),
                                                         [this](std::string_view text) { farewells_.emplace_back(text); });
    app_delegate_->application_did_finish_launching();
  }

  // The API server seeded with the sample cluster.
  static std::unique_ptr<RunningApplication> with_sample_cluster() {
    return std::make_unique<RunningApplication>(start_sample_cluster());
  }

  ~RunningApplication() { app_delegate_.reset(); }

  shell::AppDelegate& app_delegate() { return *app_delegate_; }
  test_api::ApiServer& server() { return *server_; }
  const std::vector<std::string>& farewells() const { return farewells_; }

  std::vector<shell::WindowController*> windows() const { return app_delegate_->windows().controllers(); }
  shell::WindowController* window(std::size_t index) const {
    const auto all = windows();
    return index < all.size() ? all[index] : nullptr;
  }

  // Double-clicks the context's card in that Home window and waits until it is a work window.
  shell::WorkViewController* open_context(shell::WindowController* controller, const std::string& name) {
    shell::ContextItemView* target = card(controller, name);
    if (target == nullptr) return nullptr;
    ui_test::double_click(target);
    ui_test::wait_until([&] { return work_view(controller) != nullptr; });
    ui_test::wait(1);  // the Home view it replaced is released
    return work_view(controller);
  }

 private:
  std::unique_ptr<test_api::ApiServer> server_;
  std::vector<std::string> farewells_;
  std::unique_ptr<shell::AppDelegate> app_delegate_;
};

}  // namespace app_test
