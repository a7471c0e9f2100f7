#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"
#include "log/log.h"

namespace watcher::operations {
namespace {
constexpr std::string_view LOG_TARGET = "background::watcher::background";
}

// Deletes in list order; a failure is reported and the next object is still deleted.
// Force deletes at once (grace period 0), as `kubectl delete --force --grace-period=0` does.
// Dependents go too (background propagation, as kubectl sends it): the server's default for
// Jobs and ReplicationControllers would leave their pods running. Only the object the user saw
// is deleted: the request carries its uid as a precondition.
boost::asio::awaitable<void> delete_entity(OperationContext context, TaskAction::DeleteEntity action) {
  for (const auto& entity_type : action.entity_types) {
    TLOG_INFO("delete entity {}, force: {}", entity_type, action.force);
    const auto id = identity_of(entity_type);
    if (!id) {
      context.notify_error("error delete", no_identity_message(entity_type));
      continue;
    }
    kube::DeleteParams params;
    if (action.force) params.grace_period_seconds = 0;
    params.propagation_policy = kube::PropagationPolicy::Background;
    params.precondition_uid = uid_precondition(*id);
    const auto deleted = co_await context.client.remove(object_path_of(entity_type, *id), params);
    if (!deleted) context.notify_error("error delete", failure_message(deleted.error(), id->name));
  }
}

}  // namespace watcher::operations
