#pragma once

// The notifications of one work window, newest first, bounded to the newest LIMIT entries so
// that a window left open for days on a failing cluster does not grow without end.

#include <deque>

#include <QAbstractListModel>

#include "app/shell/notification_type.h"

namespace shell {

class NotificationList : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int LIMIT = 1000;

  explicit NotificationList(QObject* parent = nullptr);

  enum class Added {
    New,       // the newest entry now
    Repeated,  // it repeats the newest entry: dropped
    Replaced,  // a later error of a shown streak: that entry now says it
  };
  Added add(NotificationType notification);
  // Row 0 is the newest.
  const NotificationType& at(int row) const { return items_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::deque<NotificationType> items_;
};

}  // namespace shell
