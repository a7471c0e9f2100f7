#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> cronjob_trigger(OperationContext context, TaskAction::CronJobTrigger) {
  context.notify_error("error suspend", "not supported");
  co_return;
}

}  // namespace watcher::operations
