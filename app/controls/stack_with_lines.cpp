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
  const qreal pixel = 1.0 / devicePixelRatioF();
  const QRectF bounds = rect();
  painter.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), pixel), style_.path.accent);
  painter.fillRect(QRectF(bounds.left(), bounds.bottom() + 1 - pixel, bounds.width(), pixel), style_.path.accent);
}

}  // namespace controls::stack_with_lines
