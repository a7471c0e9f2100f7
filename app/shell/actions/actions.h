#pragma once

// The one entry through which the interface acts on cluster objects. Scale, rollout restart and
// delete open a confirmation sheet on the given window, whose button sends the command; CronJob
// suspend, resume and trigger go straight to the backend; a shell opens in an external terminal.
// Every call returns at once on the main thread; results of cluster commands come back later as
// the window's notifications and through the watches (a row changes or leaves).
//
// An Actions holds only a weak reference to the window's backend and upgrades it for each call:
// it never keeps a backend alive, and does nothing once the backend is gone.
//
// How a view uses it: the work window builds one over its backend and its notifications, and
// hands copies to its views (copies are cheap and independent):
//
//   actions::Actions actions(work->background(), actions::notify_to(work));
//   auto* table = new controls::table::Table(style, rows, actions::table_actions(actions));
//   actions.delete_entity({entity_type}, window(), style);   // e.g. a path-bar button
//   actions.terminal(pod_object, container_name);             // a shell in that container
//
// Objects are the rows of a list (entity::Entity::DeploymentList …) or the whole objects of a
// detail page (entity::Entity::Deployment …); an object of a kind an operation does not take is
// ignored.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "app/controls/style.h"
#include "app/controls/table/table_actions.h"
#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/watcher/task_result.h"
#include "terminal/terminal.h"

class QWidget;

namespace watcher {
class Background;
}

namespace shell {
class WorkViewController;
}

namespace actions {

class Actions {
 public:
  // Shows a result of this window's own doing (a shell that could not start) to the user.
  using Notify = std::function<void(const watcher::TaskResult&)>;
  // Starts a terminal on a command; terminal::open unless a test gives another.
  using Launcher = std::function<std::expected<void, terminal::Error>(const terminal::Command&)>;

  explicit Actions(std::weak_ptr<watcher::Background> background, Notify notify = {}, Launcher launcher = {});

  // Opens the scale sheet preset with the replica count the workload asks for (its
  // spec.replicas; a Deployment, ReplicaSet or StatefulSet row or object); an object without a
  // desired replica count opens nothing.
  void scale_entity(const entity::Entity& object, QWidget* window, const controls::style::Style& style) const;
  // Opens the delete sheet for all of them; an empty list opens nothing.
  void delete_entity(const std::vector<entity::EntityType>& objects, QWidget* window,
                     const controls::style::Style& style) const;
  // Opens the rollout-restart sheet (a Deployment, DaemonSet or StatefulSet row or object).
  void restart_entity(const entity::Entity& object, QWidget* window, const controls::style::Style& style) const;
  // true suspends the CronJob, false resumes it; sent at once.
  void suspend_cronjob(const entity::Entity& object, bool suspend) const;
  // Starts a Job from the CronJob now; sent at once.
  void trigger_cronjob(const entity::Entity& object) const;
  // A shell in the pod's container (a pod row or object and a container name), or on the node
  // (a node row or object; the container is ignored). A launch that fails is logged and notified.
  void terminal(const entity::Entity& object, const std::optional<std::string>& container) const;
  // Notifies that an action was chosen for objects that no longer exist, naming their kinds and
  // names; `action` as the action's failures name it ("scale", "delete" …). Nothing for none.
  void objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) const;

  std::weak_ptr<watcher::Background> background() const { return background_; }

 private:
  std::weak_ptr<watcher::Background> background_;
  Notify notify_;
  Launcher launcher_;
};

// What a resource table's context menu calls: these actions.
std::shared_ptr<controls::table::TableActions> table_actions(Actions actions);

// Results notified to the work window while it exists.
Actions::Notify notify_to(QPointer<shell::WorkViewController> work);

}  // namespace actions
