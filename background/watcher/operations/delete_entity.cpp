#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> delete_entity(OperationContext context, TaskAction::DeleteEntity) {
  context.notify_error("error delete", "not supported");
  co_return;
}

}  // namespace watcher::operations
