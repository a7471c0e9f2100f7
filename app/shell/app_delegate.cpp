// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include "app/shell/app_delegate.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>

#include "app/shell/about_dialog.h"
#include "app/shell/home_view_controller.h"
#include "app/shell/kube_context_alert.h"
#include "app/shell/main_menu.h"
#include "app/shell/toolbar.h"
#include "app/shell/window.h"
#include "app/shell/window_controller.h"
#include "app/shell/window_list.h"
#include "app/shell/work_view_controller.h"
#include "log/log.h"

namespace shell {

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo::app_delegate";
// A new window is moved this many pixels right and down from its reference window; see frame.
constexpr int CASCADE_OFFSET = 28;

// The default farewell sink: writes the bytes as they are and flushes at once, so the text is out
// even if the process ends right after.
void print_to_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

// An empty sink is replaced by the stdout writer, so farewell_ is always callable.
AppDelegate::AppDelegate(controls::style::Style style, app::Config config, FarewellSink farewell)
    : style_(std::move(style)),
      config_(std::move(config)),
      farewell_(farewell ? std::move(farewell) : FarewellSink(print_to_stdout)),
      windows_(std::make_shared<WindowList>()) {}

// will_terminate may already have run; its flag makes this second call do nothing, so the farewell
// prints once.
AppDelegate::~AppDelegate() { will_terminate(); }

void AppDelegate::application_did_finish_launching() { home_screen(); }

WindowController* AppDelegate::new_window(const QString& title) {
  auto* controller = WindowController::init(windows_, style_, title);
  install_main_menu(*controller->window(), *this);
  return controller;
}

WindowController* AppDelegate::home_screen() {
  // The frame is taken from the current window before the new one is made, so a new Home window
  // cascades from the window in front.
  const QRect frame = AppDelegate::frame(current_window(), true);
  auto* controller = new_window("Home");
  auto* home = new HomeViewController(style_, this, config_);
  controller->set_content(home);
  controller->set_frame(frame);
  controller->window()->setWindowTitle("Home");
  auto* toolbar = new Toolbar(style_, ToolbarType{ToolbarType::Home{home}});
  controller->set_toolbar(toolbar);
  return controller;
}

void AppDelegate::open_about(QWidget* parent) {
  auto* about = new AboutDialog(parent);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->show();
}

Window* AppDelegate::current_window() const {
  // The first controller in list order whose window reports selected wins; null when none does.
  for (WindowController* controller : windows_->controllers()) {
    if (controller->window()->selected()) return controller->window();
  }
  return nullptr;
}

// Example: a large enough reference at (100, 50) gives (128, 78) for a new window and stays put
// for a turned one. A new frame landing on (0, 0) moves to (0, 1) so it is not read as centred. A
// null or smaller reference gives the default size at (0, 0), which means centred.
QRect AppDelegate::frame(const Window* reference, bool new_window) {
  const QSize size = WindowController::DEFAULT_SIZE;
  if (reference != nullptr && reference->width() >= size.width() && reference->height() >= size.height()) {
    QRect frame = reference->geometry();
    if (new_window) frame.translate(CASCADE_OFFSET, CASCADE_OFFSET);
    // The origin (0, 0) means "centre it".
    if (frame.topLeft() == QPoint(0, 0)) frame.moveTopLeft({0, 1});
    return frame;
  }
  return {QPoint(0, 0), size};
}

void AppDelegate::load_context(context::Context context, QPointer<Window> window) {
  // The backend is built before the window is checked; on failure the alert gets the window, which
  // may be null if it has closed.
  auto backend = watcher::Background::create(context);
  if (!backend) {
    TLOG_WARN("cannot open context {}", context.name);
    show_kube_context_error(window, backend.error().debug_text());
    return;
  }
  // The QPointer is null once the window is deleted, and findChild finds no controller on a window
  // that was never set up.
  WindowController* controller = window != nullptr ? window->findChild<WindowController*>() : nullptr;
  // The window closed while the backend was built: the backend goes with this scope.
  if (controller == nullptr) return;
  window->set_selected(true);
  // new_window false: the window keeps its place and only its size may change.
  const QRect frame = AppDelegate::frame(window, false);
  auto* toolbar = new Toolbar(style_, ToolbarType{ToolbarType::Work{context}});
  connect(toolbar, &Toolbar::home_screen_requested, this, &AppDelegate::home_screen);
  controller->set_toolbar(toolbar);
  // The title reads context.cluster before the context is moved into the work view on the next
  // line.
  window->setWindowTitle(QString::fromStdString(context.cluster));
  controller->set_content(new WorkViewController(style_, toolbar, std::move(context), std::move(*backend)));
  controller->set_frame(frame);
}

bool AppDelegate::may_quit() const {
  const auto controllers = windows_->controllers();
  // all_of stops at the first window that refuses, so later windows are not asked.
  return std::all_of(controllers.begin(), controllers.end(),
                     [](const WindowController* controller) { return controller->may_close(); });
}

void AppDelegate::quit() {
  if (may_quit()) QCoreApplication::quit();
}

void AppDelegate::will_terminate() {
  if (terminated_) return;
  terminated_ = true;
  // Deleting a window deletes its work view, which releases the backend: its worker is
  // stopped and joined before the next window goes.
  for (WindowController* controller : windows_->controllers()) delete controller->window();
  // Printed only after every window and its backend are gone.
  farewell_(FAREWELL_TEXT);
}

}  // namespace shell
