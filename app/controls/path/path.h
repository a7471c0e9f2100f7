#pragma once

// The borderless pop-up selector of the path bars: it shows the titles of its menu's checked
// items compactly, fills itself and shows small up-and-down chevrons while the pointer is over
// it, may end in a right-pointing chevron that separates it from the next element, and opens
// its menu when pressed. Assistive tools see a menu button named by its title. A title too long
// for the selector is cut with "…" and shown whole in its tooltip; the selector never asks for
// more than MAX_TITLE_WIDTH for its title.
//
// In a bar of selectors, the layout takes space equally from every one that may shrink: a long
// context name would cut the short crumbs after it down to their chevrons. Selectors that
// should keep their title while an earlier one gives way are made `keeps_title`.

#include <QPointer>
#include <QWidget>

#include "app/controls/style.h"

class QMenu;

namespace controls::path {

class Path final : public QWidget {
 public:
  // The menu becomes the selector's child (and dark); `separator` adds the trailing chevron.
  static constexpr int MAX_TITLE_WIDTH = 320;

  Path(style::Style style, QMenu* menu, bool separator, QWidget* parent = nullptr);

  // The selector does not shrink below its title (at most MAX_TITLE_WIDTH) in its layout.
  void keeps_title();

  // "None", the one checked title, or the first followed by " (+n)" for n more.
  QString title() const;
  QMenu* menu() const { return menu_; }
  bool highlighted() const { return highlighted_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  QRect title_rect() const;
  void update_tooltip();
  void set_highlighted(bool highlighted);

  style::Style style_;
  QPointer<QMenu> menu_;
  bool separator_;
  bool highlighted_ = false;
};

}  // namespace controls::path
