#pragma once

// The cluster operations the command loop carries out itself, one after the other, and the
// pod log task it spawns. Each operation is awaited inside the loop; failures of the first
// five are reported through the notifier, a Patch answers through its own callback.

#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/uuid/uuid.hpp>

#include "background/watcher/task_action.h"
#include "background/watcher/timings.h"
#include "kube/client.h"

namespace watcher::operations {

// What an operation works with: a copy of the backend's client and where failures go.
struct OperationContext {
  boost::uuids::uuid id;
  kube::Client client;
  TaskNotifier notifier;

  void notify_error(std::string title, std::string message) const;
};

boost::asio::awaitable<void> delete_entity(OperationContext context, TaskAction::DeleteEntity action);
boost::asio::awaitable<void> scale(OperationContext context, TaskAction::Scale action);
boost::asio::awaitable<void> restart(OperationContext context, TaskAction::Restart action);
boost::asio::awaitable<void> cronjob_suspend_resume(OperationContext context, TaskAction::CronJobSuspendResume action);
boost::asio::awaitable<void> cronjob_trigger(OperationContext context, TaskAction::CronJobTrigger action);
boost::asio::awaitable<void> patch(OperationContext context, TaskAction::Patch action);

// The log task of one WatchLog: lines of every container to the action's callback until
// every stream has ended ("EOF") or the task is aborted. A container that has not started yet is
// asked for again with the back-off of `timings`.
boost::asio::awaitable<void> logs(kube::Client client, TaskAction::WatchLog action, Timings timings);

}  // namespace watcher::operations
