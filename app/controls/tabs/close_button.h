#pragma once

// The close button of a tab: the "xmark" symbol, with a filled circle behind it while the
// pointer is over it. A click (press and release inside) calls the given function. It takes no
// keyboard focus; assistive tools see a button, named by its tab.

#include <functional>

#include <QAbstractButton>
#include <QIcon>

#include "app/controls/style.h"

namespace controls::tabs {

class CloseButton final : public QAbstractButton {
  Q_OBJECT

 public:
  // The button is as large as its hover circle; the symbol sits in its middle.
  static constexpr int CIRCLE = 18;
  static constexpr int SYMBOL = 9;

  CloseButton(const style::Style& style, std::function<void()> on_click, QWidget* parent);

  bool hovered() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor hover_color_;
  QIcon symbol_;
  bool hovered_ = false;
};

}  // namespace controls::tabs
