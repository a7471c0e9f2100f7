#pragma once

// One notification of the inspector: the kind's symbol and the title on one line, the message
// wrapped below. Title and message are plain text that the user can select and copy (an error
// goes into a ticket as it reads); they come from the cluster and are never read as markup.
// Assistive tools find it under its item of the inspector's list, named by its kind and title,
// its message a text they read whole.

#include <QWidget>

#include "app/controls/style.h"
#include "app/shell/notification_type.h"

class QLabel;

namespace elements::common::text_field {
class ResizeTextView;
}

namespace shell {

class NotificationView final : public QWidget {
 public:
  NotificationView(const controls::style::Style& style, const NotificationType& notification,
                   QWidget* parent = nullptr);

  // A later notification of the same failure streak takes this one's place.
  void set_notification(const NotificationType& notification);

  QLabel& title() const { return *title_; }
  elements::common::text_field::ResizeTextView& message() const { return *message_; }

 private:
  QLabel* symbol_;
  QLabel* title_;
  elements::common::text_field::ResizeTextView* message_;
};

}  // namespace shell
