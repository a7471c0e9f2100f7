#include "app/shell/window_notifier.h"

#include "app/shell/notifications.h"
#include "app/shell/toolbar.h"

namespace shell {

WindowNotifier::WindowNotifier(QPointer<Toolbar> bell, QPointer<Notifications> notifications,
                               QPointer<QWidget> inspector, std::function<void()> expand_inspector)
    : bell_(std::move(bell)),
      notifications_(std::move(notifications)),
      inspector_(std::move(inspector)),
      expand_inspector_(std::move(expand_inspector)) {}

void WindowNotifier::notify(NotificationType notification) {
  const bool error = notification.is_error();
  if (notifications_ != nullptr &&
      notifications_->items().add(std::move(notification)) == NotificationList::Added::Replaced) {
    // The streak was announced when it began; its later errors only update the text.
    return;
  }
  // An error opens the inspector even when it repeats the newest entry.
  if (error && inspector_ != nullptr && expand_inspector_) expand_inspector_();
  if (bell_ != nullptr) bell_->show_badge();
}

}  // namespace shell
