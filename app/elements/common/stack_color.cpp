#include "app/elements/common/stack_color.h"

#include <utility>

#include <QPainter>

namespace elements::common::stack_color {

namespace {
constexpr qreal CORNER_RADIUS = 6.0;
}

StackColor::StackColor(QColor color, QBoxLayout::Direction direction, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), layout_(new QBoxLayout(direction, this)) {}

void StackColor::paintEvent(QPaintEvent*) { paint_panel(*this, color_); }

void paint_panel(QWidget& widget, const QColor& color) {
  QPainter painter(&widget);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), CORNER_RADIUS, CORNER_RADIUS);
}

void align_all(QBoxLayout& stack, std::optional<QMargins> insets) {
  const QMargins given = insets.value_or(QMargins());
  const QMargins current = stack.contentsMargins();
  // Only a positive top or bottom inset pins the first or last view; otherwise that edge
  // keeps whatever the stack had.
  stack.setContentsMargins(given.left(), given.top() > 0 ? given.top() : current.top(), given.right(),
                           given.bottom() > 0 ? given.bottom() : current.bottom());
  // On the items themselves: the layout's own setAlignment(widget) searches every item for the
  // widget, which made aligning a long stack quadratic.
  for (int i = 0; i < stack.count(); ++i) {
    if (auto* item = stack.itemAt(i); item->widget() != nullptr) item->setAlignment({});
  }
  stack.invalidate();
}

}  // namespace elements::common::stack_color
