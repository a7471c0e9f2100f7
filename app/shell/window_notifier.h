#pragma once

// The entry point of a work window's notifications: every result that belongs to the window
// goes through notify. An error opens the collapsed inspector; every call puts the badge on
// the toolbar's bell, except a later error of a failure streak already shown, which only
// updates that entry. It holds the three views weakly, so a result that arrives while the
// window is torn down changes only what still exists.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "app/shell/notification_type.h"

namespace shell {

class Notifications;
class Toolbar;

class WindowNotifier {
 public:
  // `expand_inspector` shows the collapsed inspector; it is not called once `inspector` is gone.
  WindowNotifier(QPointer<Toolbar> bell, QPointer<Notifications> notifications, QPointer<QWidget> inspector,
                 std::function<void()> expand_inspector);

  void notify(NotificationType notification);

 private:
  QPointer<Toolbar> bell_;
  QPointer<Notifications> notifications_;
  QPointer<QWidget> inspector_;
  std::function<void()> expand_inspector_;
};

}  // namespace shell
