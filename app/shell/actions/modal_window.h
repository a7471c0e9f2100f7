#pragma once

// The base of the confirmation sheets: a window-modal dialog on a work window, in the theme's
// background, with the sheet header at the top and one blue action button. The action button
// sends one command to the window's backend and ends the sheet in the same step, so a sheet
// never sends twice; the close button and Escape end it without sending anything. Return and
// Enter never press a button of a sheet. While the sheet is open the window shows a blurred
// still of itself.
//
// A sheet holds only a weak reference to the backend: once the backend is gone its button sends
// nothing and just ends the sheet.

#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>

#include "app/controls/style.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace watcher {
class Background;
struct TaskAction;
}

namespace elements::modal_window {

class ModalStackHeader;
class SheetBlur;

class ModalWindow : public QDialog {
  Q_OBJECT

 public:
  // The size of a sheet opened without one.
  static constexpr QSize DEFAULT_SIZE{400, 200};
  static constexpr int MARGIN = 20;

  // Shows the sheet on `parent`'s window: `size`'s width (DEFAULT_SIZE when absent) and at least
  // its height, over the blurred window. The sheet is released when it ends.
  void open_on(QWidget* parent, std::optional<QSize> size = std::nullopt);

  ModalStackHeader* header() const { return header_; }
  QPushButton* action_button() const { return action_button_; }

 protected:
  ModalWindow(controls::style::Style style, std::weak_ptr<watcher::Background> background, QWidget* parent);

  // Adds the header with the title and subtitle at the top of the sheet's stack.
  void add_header(const QString& title, const QString& subtitle);
  // Adds the blue action button, centred, calling `run` when pressed.
  void add_action_button(const QString& title, std::function<void()> run);
  // A body label in the sheet's text colour, its lines elided to the sheet's width.
  QLabel* add_text(const QString& text);
  // Sends the command to the backend, once, and ends the sheet.
  void send(watcher::TaskAction action);

  QVBoxLayout* stack() const { return stack_; }
  const controls::style::Style& style() const { return style_; }

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  controls::style::Style style_;
  std::weak_ptr<watcher::Background> background_;
  QVBoxLayout* stack_;
  ModalStackHeader* header_ = nullptr;
  QPushButton* action_button_ = nullptr;
  QPointer<SheetBlur> blur_;
  bool ended_ = false;
};

}  // namespace elements::modal_window
