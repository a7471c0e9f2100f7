/*
 * Keeps a work window's notifications in a deque, newest at the front, and reports each change
 * through the list-model signals so that attached views follow it. add makes one of three choices:
 * it drops an exact repeat of the newest entry, overwrites the entry of the same error streak in
 * place, or pushes a new front row and trims the oldest row past LIMIT. rowCount and data serve a
 * flat list, so only the root has rows.
 */
#include "app/shell/notification_list.h"

#include <algorithm>

namespace shell {

NotificationList::NotificationList(QObject* parent) : QAbstractListModel(parent) {}

NotificationList::Added NotificationList::add(NotificationType notification) {
  // Only the front entry is compared, so a repeat of an older entry is added again. Error equality
  // ignores the streak.
  if (!items_.empty() && items_.front() == notification) return Added::Repeated;
  // A streak of 0 means none, so infos, Done and errors without a streak never replace anything.
  if (const auto streak = notification.streak(); streak != 0) {
    const auto same = std::find_if(items_.begin(), items_.end(),
                                   [streak](const NotificationType& item) { return item.streak() == streak; });
    if (same != items_.end()) {
      *same = std::move(notification);
      // The row equals the deque position: a match at position 3 is row 3.
      const QModelIndex changed = index(static_cast<int>(same - items_.begin()));
      emit dataChanged(changed, changed);
      return Added::Replaced;
    }
  }
  // Row 0 is where new entries go, which keeps newest first.
  beginInsertRows({}, 0, 0);
  items_.push_front(std::move(notification));
  endInsertRows();
  // With LIMIT 1000, the 1001st entry pushes the count to 1001, and row 1000, the oldest, is
  // removed.
  if (items_.size() > LIMIT) {
    const int last = static_cast<int>(items_.size()) - 1;
    beginRemoveRows({}, last, last);
    items_.pop_back();
    endRemoveRows();
  }
  return Added::New;
}

int NotificationList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant NotificationList::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto& item = at(index.row());
  if (role == Qt::DisplayRole) return QString::fromStdString(item.title());
  // The list's accessible items are its rows, not the views drawn over them: the message must
  // be there too, or a screen reader speaks only the title.
  if (role == Qt::AccessibleDescriptionRole) return QString::fromStdString(item.message());
  return {};
}

}  // namespace shell
