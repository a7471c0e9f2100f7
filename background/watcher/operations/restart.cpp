#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> restart(OperationContext context, TaskAction::Restart) {
  context.notify_error("error rollout restart", "not supported");
  co_return;
}

}  // namespace watcher::operations
