#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"
#include "log/log.h"

namespace watcher::operations {
namespace {
constexpr std::string_view LOG_TARGET = "background::watcher::background";
}

// Sent for any kind: a kind without a scale subresource is refused by the server, and that
// refusal is reported. The uid goes with it, so a workload created again under the name is
// not scaled.
boost::asio::awaitable<void> scale(OperationContext context, TaskAction::Scale action) {
  TLOG_INFO("scale entity {} -> {}", action.entity_type, action.replicas);
  const auto id = identity_of(action.entity_type);
  if (!id) {
    context.notify_error("error scale", no_identity_message(action.entity_type));
    co_return;
  }
  const auto scaled =
      co_await context.client.scale(object_path_of(action.entity_type, *id), action.replicas, uid_precondition(*id));
  if (!scaled) context.notify_error("error scale", failure_message(scaled.error(), id->name));
}

}  // namespace watcher::operations
