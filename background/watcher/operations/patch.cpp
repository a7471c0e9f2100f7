#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> patch(OperationContext, TaskAction::Patch action) {
  if (!action.entity_type.extract_id()) co_return;
  (*action.callback)(TaskResult::Error{"error update yaml", "not supported"});
}

}  // namespace watcher::operations
