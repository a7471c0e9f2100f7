#include "app/controls/split_views.h"

#include <QPainter>
#include <QSplitterHandle>

#include <utility>

#include "app/controls/theme.h"

namespace controls::split_view {

namespace {

constexpr int THIN_DIVIDER = 1;

// A one-pixel divider in a colour; a clear colour draws nothing. Qt widens the grab area of a
// handle this thin beyond its pixel, so it stays easy to drag.
class Divider final : public QSplitterHandle {
 public:
  Divider(Qt::Orientation orientation, QSplitter* parent, QColor color)
      : QSplitterHandle(orientation, parent), color_(color) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (color_.alpha() == 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), color_);
  }

 private:
  QColor color_;
};

void set_up(QSplitter& splitter) {
  splitter.setOrientation(Qt::Horizontal);
  splitter.setHandleWidth(THIN_DIVIDER);
  splitter.setChildrenCollapsible(false);
}

}  // namespace

NSSplitViewSidebar::NSSplitViewSidebar(style::Style style, QWidget* parent) : QSplitter(parent) {
  set_up(*this);
  setPalette(theme::dark_palette(style));
}

QSplitterHandle* NSSplitViewSidebar::createHandle() { return new Divider(orientation(), this, Qt::transparent); }

NSSplitViewColorHeader::NSSplitViewColorHeader(style::Style style, QWidget* parent)
    : QSplitter(parent), style_(std::move(style)) {
  set_up(*this);
}

QSplitterHandle* NSSplitViewColorHeader::createHandle() {
  return new Divider(orientation(), this, style_.workspace.divider);
}

}  // namespace controls::split_view
