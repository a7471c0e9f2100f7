/*
 * Paints a fixed-height horizontal column header whose sections can be moved, clicked and resized
 * by hand. Every section gets a flat fill and a left-aligned, elided title. The section that
 * carries the sort indicator also gets a thin antialiased chevron. The colours and a light font
 * are read once from the style at construction. paintEvent fills the whole viewport first, and
 * then the base class calls paintSection for each visible section.
 */
#include "app/controls/table/table_header.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/controls/fonts.h"

namespace controls::table {

namespace {

// The left padding of a title, and also its right padding when the section is not sorted.
constexpr int TITLE_INSET = 5;
// Room kept for the chevron at the right of a sorted section's title.
constexpr int CHEVRON_ROOM = 18;

}  // namespace

TableHeader::TableHeader(const style::Style& style, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      title_color_(style.table.header_text),
      fill_color_(style.table.header_background),
      font_(fonts::ui_font(style.font_size, QFont::Light)) {
  setFixedHeight(HEIGHT);
  setSectionsMovable(true);
  setSectionsClickable(true);
  setSectionResizeMode(QHeaderView::Interactive);
  setHighlightSections(false);
  setSortIndicatorShown(true);
  // Section -1 means no section starts out marked as sorted, so no chevron is drawn until a sort
  // is set.
  setSortIndicator(-1, Qt::AscendingOrder);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int TableHeader::title_width(const QString& title) const {
  // Measured in the header's own font, not the painter's. For example, a title 40 px wide needs 5
  // + 40 + 18 = 63 px.
  return TITLE_INSET + QFontMetrics(font_).horizontalAdvance(title) + CHEVRON_ROOM;
}

void TableHeader::paintEvent(QPaintEvent* event) {
  // The area right of the last section is header too.
  QPainter(viewport()).fillRect(event->rect(), fill_color_);
  // The base class paints the sections over that fill through paintSection.
  QHeaderView::paintEvent(event);
}

void TableHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  // Saved and restored so the font, pen, brush and antialiasing set here do not carry over to the
  // next section.
  painter->save();
  painter->fillRect(rect, fill_color_);
  const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical_index;
  const QString title = model() ? model()->headerData(logical_index, Qt::Horizontal).toString() : QString();
  // The title keeps a 5 px inset on the left and gives up 18 px on the right when sorted, or 5 px
  // otherwise.
  const QRect text_rect = rect.adjusted(TITLE_INSET, 0, -(sorted ? CHEVRON_ROOM : TITLE_INSET), 0);
  painter->setFont(font_);
  painter->setPen(title_color_);
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(title, Qt::ElideRight, text_rect.width()));
  if (sorted) {
    const qreal right = rect.x() + rect.width();
    const bool ascending = sortIndicatorOrder() == Qt::AscendingOrder;
    // In ascending order the ends sit at y 12 and the tip at y 15, so the V points down;
    // descending flips it. The x span runs from right-15 to right-9, with the tip at right-12.
    const qreal outer = ascending ? 12 : 15;
    const qreal inner = ascending ? 15 : 12;
    QPainterPath chevron;
    chevron.moveTo(right - 15, outer);
    chevron.lineTo(right - 12, inner);
    chevron.lineTo(right - 9, outer);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(title_color_, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
  }
  painter->restore();
}

}  // namespace controls::table
