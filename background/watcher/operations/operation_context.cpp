/*
 * Reports a failed operation by passing its id and an Error result to the notifier.
 */
#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

void OperationContext::notify_error(std::string title, std::string message) const {
  (*notifier)(id, TaskResult::Error{std::move(title), std::move(message)});
}

}  // namespace watcher::operations
