/*
 * Draws one context card and passes its clicks to the owning ContextList, which keeps the single
 * selection and runs the double-click action. paintEvent fills a rounded rect in the selected or
 * background colour, paints the icon at the left, centred vertically, and the name over the
 * cluster as a two-line block, also centred vertically. set_selected repaints and tells assistive
 * tools only when the state really changes.
 */
#include "app/shell/context_item_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/controls/fonts.h"
#include "app/controls/outside_text.h"
#include "app/shell/context_list.h"

namespace shell {

namespace {
constexpr int ICON_LEFT = 10;
constexpr int ICON_SIZE = 30;
constexpr int ICON_GAP = 8;
constexpr int TEXT_INSET = 4;
constexpr int RIGHT_INSET = 10;
constexpr int LINE_GAP = 5;
constexpr qreal CORNER_RADIUS = 6;
}  // namespace

// Both drawn lines and the accessible name go through this, so what is read matches what is drawn.
QString card_line(const std::string& text) { return controls::outside_text::single_line(QString::fromStdString(text)); }

ContextItemView::ContextItemView(controls::style::Style style, context::Context context, QIcon icon, ContextList* list)
    : QWidget(list), style_(std::move(style)), context_(std::move(context)), icon_(std::move(icon)), list_(list) {
  setFixedSize(SIZE);
  setFont(controls::fonts::ui_font(12));
  // The card draws its texts itself; screen readers get the name here, as the card shows it.
  setAccessibleName(card_line(context_.name));
}

void ContextItemView::set_selected(bool selected) {
  // Without this guard a repeated select would repaint and send a selection event for no change.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
  controls::accessible::listed_item::tell_selection_changed(*this);
}

void ContextItemView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath fill;
  fill.addRoundedRect(QRectF(rect()), CORNER_RADIUS, CORNER_RADIUS);
  painter.fillPath(fill, selected_ ? style_.selected : style_.background);

  const QRect icon_rect(ICON_LEFT, (height() - ICON_SIZE) / 2, ICON_SIZE, ICON_SIZE);
  icon_.paint(&painter, icon_rect);

  const QFontMetrics metrics(font());
  // icon_rect.right() is 39 (10 + 30 - 1), so text starts at 40 + 8 + 4 = 52; on a 320-wide card
  // text_width is 320 - 52 - 10 = 258.
  const int text_left = icon_rect.right() + 1 + ICON_GAP + TEXT_INSET;
  const int text_width = width() - text_left - RIGHT_INSET;
  const int line_height = metrics.height();
  // With a 15-pixel line the block is 35 high, so top = (60 - 35) / 2 = 12.
  const int top = (height() - (2 * line_height + LINE_GAP)) / 2;
  painter.setPen(QColor(255, 255, 255));
  // Long names keep their beginning and their end, as a cluster's suffix often tells them apart.
  painter.drawText(QRect(text_left, top, text_width, line_height), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(card_line(context_.name), Qt::ElideMiddle, text_width));
  painter.drawText(QRect(text_left, top + line_height + LINE_GAP, text_width, line_height),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(card_line(context_.cluster), Qt::ElideMiddle, text_width));
}

void ContextItemView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) list_->select(this);
  QWidget::mousePressEvent(event);
}

void ContextItemView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Selecting first makes the double-clicked card the selected one as well; the action itself is
    // queued by the list.
    list_->select(this);
    list_->double_click(this);
  }
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace shell
