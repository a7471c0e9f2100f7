#include "app/shell/notifications.h"

#include <QResizeEvent>

#include "app/shell/notification_delegate.h"

namespace shell {

namespace {
constexpr int INSET = 10;
}

Notifications::Notifications(controls::style::Style style, QWidget* parent)
    : QListView(parent), style_(std::move(style)), items_(new NotificationList(this)) {
  setModel(items_);
  setItemDelegate(new NotificationDelegate(style_, *items_, this));
  setObjectName("notifications");
  setFrameShape(QFrame::NoFrame);
  setViewportMargins(INSET, INSET, INSET, INSET);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, style_.background);
  palette.setColor(QPalette::Window, style_.background);
  setPalette(palette);
  setAutoFillBackground(true);
}

void Notifications::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Item heights follow the wrapped text, which follows the width.
  if (event->oldSize().width() != event->size().width()) scheduleDelayedItemsLayout();
}

}  // namespace shell
