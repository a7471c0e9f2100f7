#include "app/controls/stack_with_lines.h"

#include <QPainter>

#include <utility>

namespace controls::stack_with_lines {

StackWithLines::StackWithLines(style::Style style, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      style_(std::move(style)),
      layout_(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                             this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

// One device pixel wide, just inside each edge, so it is as fine as the screen allows.
void StackWithLines::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The painter's device, not the widget's screen: a grab into an image may be finer.
  const qreal pixel = 1.0 / painter.device()->devicePixelRatioF();
  const qreal width = this->width();
  painter.fillRect(QRectF(0, 0, width, pixel), style_.path.accent);
  painter.fillRect(QRectF(0, height() - pixel, width, pixel), style_.path.accent);
}

}  // namespace controls::stack_with_lines
