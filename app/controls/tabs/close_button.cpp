#include "app/controls/tabs/close_button.h"

#include <QPainter>

#include "app/symbols/symbol_render.h"

namespace controls::tabs {

CloseButton::CloseButton(const style::Style& style, std::function<void()> on_click, QWidget* parent)
    : QAbstractButton(parent),
      hover_color_(style.tabs.close_hover),
      symbol_(app::symbols::symbol_icon(app::symbols::SymbolName::Xmark,
                                        app::symbols::Hierarchical{style.tabs.close_tint})) {
  setFixedSize(CIRCLE, CIRCLE);
  setFocusPolicy(Qt::NoFocus);
  // The button takes the press (it neither selects the tab nor starts a drag) and clicks on a
  // release inside.
  if (on_click) connect(this, &QAbstractButton::clicked, this, [on_click = std::move(on_click)] { on_click(); });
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

void CloseButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CloseButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace controls::tabs
