/*
 * Paints the items of a notification list, looking each up in the NotificationList by row: a
 * header line with an error or information symbol and the bold title elided at the right, then the
 * message wrapped below in the value text colour. sizeHint measures the message with the same
 * font, width and flags that paint uses, so every row is tall enough for its wrapped text.
 */
#include "app/shell/notification_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "app/controls/fonts.h"
#include "app/shell/notification_list.h"
#include "app/symbols/symbol_render.h"

namespace shell {

namespace {

using app::symbols::SymbolName;

constexpr int SYMBOL_SIZE = 16;
constexpr int HEADER_HEIGHT = 17;
constexpr int HEADER_GAP = 8;
constexpr int TEXT_INSET = 4;
constexpr int TITLE_GAP = 5;
constexpr int LINE_SPACING = 5;

// The system's link colour, for information symbols.
QColor link_color() { return QColor(10, 132, 255); }

// Errors get the exclamation symbol in red; everything else gets the information symbol in the
// link colour. The pixmap is made at the painter's device ratio so it stays sharp on dense
// screens.
QPixmap symbol_of(const NotificationType& notification, qreal device_pixel_ratio) {
  const QColor white(255, 255, 255);
  if (notification.is_error()) {
    return app::symbols::symbol_pixmap(SymbolName::ExclamationmarkCircleFill,
                                       app::symbols::Palette{white, QColor(255, 59, 48)}, SYMBOL_SIZE,
                                       device_pixel_ratio);
  }
  return app::symbols::symbol_pixmap(SymbolName::InfoCircleFill, app::symbols::Palette{white, link_color()},
                                     SYMBOL_SIZE, device_pixel_ratio);
}

// The body starts below the header and its gap and stops LINE_SPACING above the item's bottom, the
// same parts sizeHint adds; a 60-high item leaves 60 - 17 - 8 - 5 = 30 for text.
QRect body_rect(const QRect& item) {
  return {item.left() + TEXT_INSET, item.top() + HEADER_HEIGHT + HEADER_GAP, item.width() - TEXT_INSET,
          item.height() - HEADER_HEIGHT - HEADER_GAP - LINE_SPACING};
}

}  // namespace

NotificationDelegate::NotificationDelegate(controls::style::Style style, const NotificationList& items, QObject* parent)
    : QStyledItemDelegate(parent),
      style_(std::move(style)),
      items_(items),
      title_font_(controls::fonts::ui_font(12, QFont::DemiBold)),
      body_font_(controls::fonts::ui_font(12)) {}

void NotificationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto& notification = items_.at(index.row());
  painter->save();
  const QRect item = option.rect;
  // A painter with no device falls back to ratio 1.
  const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  // The symbol is centred in the header: (17 - 16) / 2 = 0 pixels from the top.
  const QPoint symbol_at(item.left() + TEXT_INSET, item.top() + (HEADER_HEIGHT - SYMBOL_SIZE) / 2);
  painter->drawPixmap(symbol_at, symbol_of(notification, dpr));

  painter->setPen(QColor(255, 255, 255));
  painter->setFont(title_font_);
  const QRect title_rect(symbol_at.x() + SYMBOL_SIZE + TITLE_GAP, item.top(),
                         item.right() - symbol_at.x() - SYMBOL_SIZE - TITLE_GAP, HEADER_HEIGHT);
  const QString title = QString::fromStdString(notification.title());
  painter->drawText(title_rect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(title_font_).elidedText(title, Qt::ElideRight, title_rect.width()));

  painter->setFont(body_font_);
  painter->setPen(style_.detail.value_text);
  // TextWrapAnywhere also breaks long unbroken words, such as identifiers, which would otherwise
  // run past the edge.
  painter->drawText(body_rect(item), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                    QString::fromStdString(notification.message()));
  painter->restore();
}

QSize NotificationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Every item is as wide as the list.
  const auto* view = qobject_cast<const QAbstractItemView*>(parent());
  const int width = view != nullptr ? view->viewport()->width() : option.rect.width();
  const QString message = QString::fromStdString(items_.at(index.row()).message());
  const int text_height =
      message.isEmpty()
          ? 0
          : QFontMetrics(body_font_)
                .boundingRect(QRect(0, 0, width - TEXT_INSET, 1 << 24),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, message)
                .height();
  // An empty message still gets the header: 0 + 17 + 8 + 5 = 30 pixels.
  return {width, text_height + HEADER_HEIGHT + HEADER_GAP + LINE_SPACING};
}

}  // namespace shell
