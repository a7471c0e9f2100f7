#pragma once

// The content of a work window's inspector: its notifications, newest first, each a symbol
// and a title over the wrapped message, every item as tall as its text.

#include <QListView>

#include "app/controls/style.h"
#include "app/shell/notification_list.h"

namespace shell {

class Notifications : public QListView {
  Q_OBJECT

 public:
  explicit Notifications(controls::style::Style style, QWidget* parent = nullptr);

  NotificationList& items() { return *items_; }
  const controls::style::Style& style_of_items() const { return style_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  controls::style::Style style_;
  NotificationList* items_;
};

}  // namespace shell
