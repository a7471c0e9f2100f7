#include "app/controls/checkbox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

#include "app/controls/focus_ring.h"
#include "app/controls/fonts.h"
#include "app/controls/menu_text.h"

namespace elements::common::checkbox {

namespace {

constexpr int HEIGHT = 18;
constexpr int BOX_INSET = 2;
constexpr qreal RADIUS = 3.0;
constexpr int TITLE_GAP = 5;
constexpr int ROOM = controls::focus_ring::ROOM;

}  // namespace

Checkbox::Checkbox(controls::style::Style style, QString title, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)), title_(std::move(title)) {
  setCheckable(true);
  setChecked(false);
  // The button text is also a mnemonic; a doubled '&' keeps a title like "a&b" from taking a key.
  setText(controls::menu_text::escaped(title_));
  setFont(controls::fonts::ui_font(style_.font_size));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRectF Checkbox::box_rect() const {
  const qreal side = HEIGHT - 2 * BOX_INSET;
  return {BOX_INSET, (height() - HEIGHT) / 2.0 + BOX_INSET, side, side};
}

QSize Checkbox::sizeHint() const {
  const QFontMetrics metrics(font());
  // The title keeps clear of the focus ring inside the edges.
  return {HEIGHT + TITLE_GAP + metrics.horizontalAdvance(title_) + ROOM,
          std::max(HEIGHT, metrics.height() + 2 * ROOM)};
}

void Checkbox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = box_rect();
  const bool pressed = isDown();

  if (isChecked()) {
    QColor tint = style_.checkbox.terminating;
    if (pressed) tint = tint.darker(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(box, RADIUS, RADIUS);
    QPen check(QColor(255, 255, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    const qreal s = box.width();
    QPainterPath mark;
    mark.moveTo(box.left() + s * 0.24, box.top() + s * 0.52);
    mark.lineTo(box.left() + s * 0.43, box.top() + s * 0.72);
    mark.lineTo(box.left() + s * 0.77, box.top() + s * 0.30);
    painter.drawPath(mark);
  } else {
    QColor fill = style_.checkbox.running;
    if (pressed) fill = fill.lighter(160);
    painter.setBrush(fill);
    painter.setPen(QPen(style_.checkbox.failed, 1.0));
    // Half a pixel in, so the one-pixel border falls on whole pixels.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), RADIUS, RADIUS);
  }

  QColor title = style_.checkbox.pending;
  if (!isEnabled()) title.setAlphaF(0.5f);
  painter.setPen(title);
  const QRect text_rect(HEIGHT + TITLE_GAP, ROOM, width() - HEIGHT - TITLE_GAP - ROOM, height() - 2 * ROOM);
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(title_, Qt::ElideRight, text_rect.width()));
}

}  // namespace elements::common::checkbox
