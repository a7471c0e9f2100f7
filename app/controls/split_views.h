#pragma once

// The split views of the work window: the outer one between sidebar, panels and inspector,
// whose divider is invisible, and the one between panels, whose thin divider has the theme's
// divider colour. Both lay their panes side by side.

#include <QSplitter>

#include "app/controls/style.h"

namespace controls::split_view {

class NSSplitViewSidebar final : public QSplitter {
 public:
  explicit NSSplitViewSidebar(style::Style style, QWidget* parent = nullptr);

 protected:
  QSplitterHandle* createHandle() override;
};

class NSSplitViewColorHeader final : public QSplitter {
 public:
  explicit NSSplitViewColorHeader(style::Style style, QWidget* parent = nullptr);

  QColor divider_color() const { return style_.workspace.divider; }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  style::Style style_;
};

}  // namespace controls::split_view
