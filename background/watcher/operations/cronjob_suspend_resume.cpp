#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> cronjob_suspend_resume(OperationContext context, TaskAction::CronJobSuspendResume) {
  context.notify_error("error suspend", "not supported");
  co_return;
}

}  // namespace watcher::operations
