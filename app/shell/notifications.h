#pragma once

// The content of a work window's inspector: its notifications, newest first, each a symbol
// and a title over the wrapped message (a NotificationView, whose texts can be selected and
// copied), every item as tall as its text.

#include <QListView>

#include "app/controls/style.h"
#include "app/shell/notification_list.h"

namespace shell {

class NotificationView;

class Notifications : public QListView {
  Q_OBJECT

 public:
  explicit Notifications(controls::style::Style style, QWidget* parent = nullptr);

  NotificationList& items() { return *items_; }
  const controls::style::Style& style_of_items() const { return style_; }
  // The view of the item at `row` (0 is the newest).
  NotificationView* item_view(int row) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void add_views(int first, int last);
  void update_views(int first, int last);

  controls::style::Style style_;
  NotificationList* items_;
};

}  // namespace shell
