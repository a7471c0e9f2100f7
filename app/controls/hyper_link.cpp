/*
 * Paints a link's text, elided to its width, follows the pointer to underline only over the drawn
 * text, and turns a left click or an assistive press into a show_entity request to its weakly held
 * target. text_rect serves both painting and hover, so both follow the same elision.
 */
#include "app/controls/hyper_link.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "app/controls/fonts.h"

namespace controls::hyper_link {

HyperLink::HyperLink(QString text, style::Style style, entity::EntityType entity_type, QObject* target,
                     QWidget* parent)
    : QWidget(parent),
      style_(std::move(style)),
      text_(std::move(text)),
      entity_type_(std::move(entity_type)),
      target_(target) {
  setFont(fonts::ui_font(style_.font_size));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HyperLink::set_entity_type(QString text, entity::EntityType entity_type) {
  text_ = std::move(text);
  entity_type_ = std::move(entity_type);
  // The pointer may already rest on the link; the new text's width decides whether it stays
  // underlined.
  set_underlined(underMouse() && text_rect().contains(mapFromGlobal(QCursor::pos())));
  updateGeometry();
  update();
}

QString HyperLink::shown_text() const { return fontMetrics().elidedText(text_, Qt::ElideRight, width()); }

QRect HyperLink::text_rect() const {
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();
  // Clamped to the widget's width, so the hover area never reaches past it.
  const int text_width = std::min(width(), metrics.horizontalAdvance(shown_text()));
  return {0, (height() - line) / 2, text_width, line};
}

QSize HyperLink::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(text_) + 1, metrics.height()};
}

// Zero width lets a layout shrink the link to nothing; the text then elides.
QSize HyperLink::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void HyperLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = this->font();
  font.setUnderline(underlined_);
  painter.setFont(font);
  painter.setPen(style_.table.link);
  painter.drawText(text_rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_text());
}

void HyperLink::mousePressEvent(QMouseEvent* event) {
  // Other buttons go on to the parent widget.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  open(event->modifiers());
}

void HyperLink::press() { open(Qt::NoModifier); }

void HyperLink::open(Qt::KeyboardModifiers modifiers) {
  if (target_ == nullptr) return;
  // The click's modifier keys become the event's flags; a press from assistive tools sends none.
  send_show_entity(target_, HyperLinkEvent{entity_type_, modifier_flags_from(modifiers), PAGE_DEFAULT});
}

void HyperLink::mouseMoveEvent(QMouseEvent* event) {
  set_underlined(text_rect().contains(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void HyperLink::leaveEvent(QEvent* event) {
  set_underlined(false);
  QWidget::leaveEvent(event);
}

void HyperLink::set_underlined(bool underlined) {
  // Repaints only on a change, since every mouse move calls this.
  if (underlined == underlined_) return;
  underlined_ = underlined;
  update();
}

}  // namespace controls::hyper_link
