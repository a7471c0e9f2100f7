#pragma once

// The controller of one Window: it creates and registers the window, and swaps its content
// (a Home view, then a work view), its toolbar and its frame.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "app/controls/style.h"
#include "app/shell/toolbar.h"

namespace shell {

class Toolbar;
class Window;
class WindowList;

class WindowController : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize DEFAULT_SIZE{1400, 768};

  // Creates, shows and activates a window titled `title` with the theme's background, and
  // appends its controller to `windows`; the window owns the controller.
  static WindowController* init(std::shared_ptr<WindowList> windows, const controls::style::Style& style,
                                const QString& title);

  Window* window() const;

  // Installs the toolbar, replacing the one before (released once its events are done).
  void set_toolbar(Toolbar* toolbar);
  Toolbar* toolbar() const { return toolbar_; }
  // Makes the widget the window's content, replacing the one before (released later, so a
  // view may ask for its own replacement from one of its handlers).
  void set_content(QWidget* content);
  QWidget* content() const;
  // Whether the window may go: a work view asks about unsaved edits first.
  bool may_close() const;
  // Moves and sizes the window; a frame at origin (0, 0) is centred on the screen instead.
  void set_frame(const QRect& frame);

 private:
  explicit WindowController(Window* window);

  QPointer<Toolbar> toolbar_;
};

}  // namespace shell
