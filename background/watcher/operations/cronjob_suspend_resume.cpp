#include <fmt/format.h>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"

namespace watcher::operations {

// The patch carries the uid, so a CronJob created again under the name is left alone.
boost::asio::awaitable<void> cronjob_suspend_resume(OperationContext context, TaskAction::CronJobSuspendResume action) {
  if (!action.entity_type.is<entity::EntityType::CronJob>()) co_return;
  const auto id = identity_of(action.entity_type);
  if (!id) {
    context.notify_error("error suspend", no_identity_message(action.entity_type));
    co_return;
  }
  const auto patched = co_await context.client.merge_patch(
      object_path_of(action.entity_type, *id),
      patch_opening(uid_precondition(*id)) + fmt::format(R"("spec":{{"suspend":{}}}}})", action.suspend));
  if (!patched) context.notify_error("error suspend", failure_message(patched.error(), id->name));
}

}  // namespace watcher::operations
