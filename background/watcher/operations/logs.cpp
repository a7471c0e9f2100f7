#include "background/watcher/operations/cluster_operations.h"

namespace watcher::operations {

boost::asio::awaitable<void> logs(kube::Client, TaskAction::WatchLog action) {
  (*action.callback)("", "not supported");
  co_return;
}

}  // namespace watcher::operations
