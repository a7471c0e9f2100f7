#pragma once

// The borderless pop-up selector of the path bars: it shows the titles of its menu's checked
// items compactly, fills itself and shows small up-and-down chevrons while the pointer is over
// it, may end in a right-pointing chevron that separates it from the next element, and opens
// its menu when pressed. Assistive tools see a menu button named by its title.

#include <QPointer>
#include <QWidget>

#include "app/controls/style.h"

class QMenu;

namespace controls::path {

class Path final : public QWidget {
 public:
  // The menu becomes the selector's child (and dark); `separator` adds the trailing chevron.
  Path(style::Style style, QMenu* menu, bool separator, QWidget* parent = nullptr);

  // "None", the one checked title, or the first followed by " (+n)" for n more.
  QString title() const;
  QMenu* menu() const { return menu_; }
  bool highlighted() const { return highlighted_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void set_highlighted(bool highlighted);

  style::Style style_;
  QPointer<QMenu> menu_;
  bool separator_;
  bool highlighted_ = false;
};

}  // namespace controls::path
