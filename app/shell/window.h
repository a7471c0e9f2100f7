#pragma once

// A top-level window of the application. It first shows a Home view and, once a context is
// opened, becomes a work window; its controller swaps the content and the toolbar.
//
// `selected` marks the window that most recently became active: the application's current
// window. Every window is a separate top-level window, so activating one clears the flag of
// all others.

#include <memory>

#include <QMainWindow>

namespace shell {

class WindowList;

class Window : public QMainWindow {
  Q_OBJECT

 public:
  explicit Window(const QColor& background);

  bool selected() const { return selected_; }
  void set_selected(bool selected);
  // The shared list of window controllers; the window's controller leaves it on close.
  void set_tab_service(std::shared_ptr<WindowList> windows);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool selected_ = false;
  std::shared_ptr<WindowList> tab_service_;
};

}  // namespace shell
