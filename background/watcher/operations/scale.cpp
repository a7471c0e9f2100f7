#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> scale(OperationContext context, TaskAction::Scale) {
  context.notify_error("error scale", "not supported");
  co_return;
}

}  // namespace watcher::operations
