#pragma once

// Paints one notification: the kind's symbol and the title on one line, the message wrapped
// below it. Texts are drawn as plain text: they come from the cluster.

#include <QStyledItemDelegate>

#include "app/controls/style.h"

namespace shell {

class NotificationList;

class NotificationDelegate : public QStyledItemDelegate {
 public:
  NotificationDelegate(controls::style::Style style, const NotificationList& items, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  controls::style::Style style_;
  const NotificationList& items_;
  QFont title_font_;
  QFont body_font_;
};

}  // namespace shell
