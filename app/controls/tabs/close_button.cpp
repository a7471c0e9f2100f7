#include "app/controls/tabs/close_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/symbols/symbol_render.h"

namespace controls::tabs {

CloseButton::CloseButton(const style::Style& style, std::function<void()> on_click, QWidget* parent)
    : QWidget(parent),
      hover_color_(style.tabs.close_hover),
      symbol_(app::symbols::symbol_icon(app::symbols::SymbolName::Xmark,
                                        app::symbols::Hierarchical{style.tabs.close_tint})),
      on_click_(std::move(on_click)) {
  setFixedSize(CIRCLE, CIRCLE);
}

void CloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hovered_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover_color_);
    painter.drawEllipse(rect());
  }
  // Centred to the half pixel, which a screen of ratio 2 shows.
  const qreal offset = (CIRCLE - SYMBOL) / 2.0;
  painter.drawPixmap(QPointF(offset, offset), symbol_.pixmap(QSize(SYMBOL, SYMBOL), devicePixelRatioF()));
}

void CloseButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void CloseButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// The press is taken here so that it neither selects the tab nor starts a drag.
void CloseButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CloseButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click_) on_click_();
}

}  // namespace controls::tabs
