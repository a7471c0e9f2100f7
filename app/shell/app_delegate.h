#pragma once

// The application delegate: owns what lives as long as the process (the theme, the
// configuration, the list of open windows), opens Home windows, opens a context into a work
// window, shows the About panel, and on termination releases every window with its backend
// before it prints the farewell text.

#include <functional>
#include <memory>
#include <string_view>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "app/config.h"
#include "app/controls/style.h"
#include "background/context/context.h"

namespace shell {

class Window;
class WindowController;
class WindowList;

class AppDelegate : public QObject {
  Q_OBJECT

 public:
  // Receives the farewell text; standard output when empty.
  using FarewellSink = std::function<void(std::string_view)>;

  AppDelegate(controls::style::Style style, app::Config config, FarewellSink farewell = {});
  ~AppDelegate() override;

  // Opens the first Home window.
  void application_did_finish_launching();
  // Opens a new Home window.
  WindowController* home_screen();
  void open_about(QWidget* parent);
  // The window that most recently became active; null when none is open.
  Window* current_window() const;
  // Opens the context in `window` (the window whose card was chosen): builds the backend,
  // blocking while the kubeconfig is read and the client built. On failure it shows the
  // "KubeContext error" alert and changes nothing.
  void load_context(context::Context context, QPointer<Window> window);

  // Asks every window about its unsaved edits, until the user keeps some.
  bool may_quit() const;
  // Quit: ends the event loop unless the user keeps unsaved edits; will_terminate follows.
  void quit();
  // Releases every open window with its backend, then prints the farewell text, once.
  void will_terminate();

  const WindowList& windows() const { return *windows_; }
  const controls::style::Style& style() const { return style_; }

 private:
  // The frame of a new or turned window: the reference window's frame when it is at least the
  // default size, else the default size, centred. A new window is set off from the one it
  // takes the frame of, so that it does not hide it exactly.
  static QRect frame(const Window* reference, bool new_window);
  WindowController* new_window(const QString& title);

  controls::style::Style style_;
  app::Config config_;
  FarewellSink farewell_;
  std::shared_ptr<WindowList> windows_;
  bool terminated_ = false;
};

// The text printed once when the application ends.
inline constexpr std::string_view FAREWELL_TEXT =
    "Tirzo has closed its windows and let go of every cluster.\n"
    "Goodbye.\n";

}  // namespace shell
