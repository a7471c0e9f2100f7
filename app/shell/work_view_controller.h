#pragma once

// The content of a work window: the sidebar, the panels and the notification inspector side
// by side in one split view, over the backend of the opened context. It holds the only
// strong reference to its Background; everything else reaches the backend through the weak
// reference of background().
//
// The sidebar shows the tree of kinds with a group per API group of the cluster's custom
// resource definitions; a click on a kind opens it in the current panel of tabs (clicks on
// groups open nothing). The inspector starts collapsed.
//
// Results of the backend (failed operations, watch failures) arrive on its worker, hop to
// the main thread and become notifications of this window only; results of this window's
// own views go straight to notify().

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include <boost/uuid/uuid.hpp>

#include "app/controls/outline/outline.h"
#include "app/controls/style.h"
#include "app/shell/window_notifier.h"
#include "background/context/context.h"
#include "background/watcher/task_result.h"

class QSplitter;

namespace watcher {
class Background;
}
namespace panels {
class EntitiesController;
}

namespace shell {

class Notifications;
class Toolbar;

class WorkViewController : public QWidget, public controls::outline::OutlineTarget {
  Q_OBJECT

 public:
  static constexpr int SIDEBAR_WIDTH = 240;
  static constexpr int INSPECTOR_WIDTH = 300;
  // Neither the sidebar nor the inspector gets narrower while shown.
  static constexpr int MINIMUM_WIDTH = 200;

  // Starts the backend's command loop with this window's result callback.
  WorkViewController(controls::style::Style style, QPointer<Toolbar> toolbar, context::Context context,
                     std::shared_ptr<watcher::Background> background, QWidget* parent = nullptr);
  ~WorkViewController() override;

  std::weak_ptr<watcher::Background> background() const { return background_; }
  const context::Context& context() const { return context_; }
  const controls::style::Style& style() const { return style_; }

  // A result of one of this window's own views.
  void notify(const watcher::TaskResult& result);
  Notifications* notifications() const { return notifications_; }

  QSplitter* split_view() const { return split_view_; }
  QWidget* sidebar() const { return sidebar_; }
  QWidget* panels() const;
  panels::EntitiesController* entities() const { return entities_; }
  controls::outline::Outline* outline() const { return outline_; }

  // A click on a row of the sidebar.
  void outline_click(const entity::EntityType& kind) override;
  QWidget* inspector() const { return inspector_; }

  // Before the window goes: false when the user keeps a tab's unsaved edits.
  bool may_close() const;

  void toggle_sidebar();
  void toggle_inspector();
  void expand_inspector();
  bool inspector_collapsed() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A result of a backend: kept only when it is this window's own backend's.
  void result_arrived(const boost::uuids::uuid& backend_id, const watcher::TaskResult& result);
  void track_sidebar();
  // The toolbar's toggles show what shows.
  void show_toggles();

  controls::style::Style style_;
  QPointer<Toolbar> toolbar_;
  context::Context context_;
  std::shared_ptr<watcher::Background> background_;
  boost::uuids::uuid backend_id_;
  QSplitter* split_view_;
  QWidget* sidebar_;
  controls::outline::Outline* outline_ = nullptr;
  panels::EntitiesController* entities_ = nullptr;
  QWidget* inspector_;
  Notifications* notifications_;
  std::optional<WindowNotifier> notifier_;
};

}  // namespace shell
