#include "app/controls/checkbox.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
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

// How far the title reaches above and below its baseline and to the right of its start: its
// line, with the fallback fonts it takes (Hebrew, CJK), or farther where a glyph's ink does.
struct TitleExtent {
  int ascent;
  int descent;
  int width;
};

TitleExtent extent_of(const QString& title, const QFont& font) {
  QTextLayout layout(title, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const qreal baseline = line.ascent();
  QRectF ink;
  for (const QGlyphRun& run : layout.glyphRuns()) ink |= run.boundingRect();
  return {static_cast<int>(std::ceil(std::max(baseline, baseline - ink.top()))),
          static_cast<int>(std::ceil(std::max(line.descent(), ink.bottom() - baseline))),
          static_cast<int>(std::ceil(std::max(line.naturalTextWidth(), ink.right())))};
}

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
  // The title keeps clear of the focus ring inside the edges, and of its rounded corner at the
  // right as far as from the box.
  const TitleExtent title = extent_of(title_, font());
  return {HEIGHT + TITLE_GAP + title.width + TITLE_GAP, std::max(HEIGHT, title.ascent + title.descent + 2 * ROOM)};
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
  const int left = HEIGHT + TITLE_GAP;
  const QString shown = fontMetrics().elidedText(title_, Qt::ElideRight, width() - left - TITLE_GAP);
  const TitleExtent extent = extent_of(shown, font());
  // A glyph that still reaches past the room (its ink rounded onto the next pixel) ends there.
  painter.setClipRect(QRect(left, ROOM, width() - left - TITLE_GAP, height() - 2 * ROOM));
  painter.drawText(QPoint(left, (height() - extent.ascent - extent.descent) / 2 + extent.ascent), shown);
}

}  // namespace elements::common::checkbox
