#include <chrono>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "background/entity/rollout_restart.h"
#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"

namespace watcher::operations {
namespace {

// RFC 3339 in UTC: a fraction only when it is not zero, in 3, 6 or 9 digits (the fewest that
// hold it), and the offset as +00:00, as `kubectl rollout restart` writes it.
std::string restarted_at(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto nanos = time_point_cast<nanoseconds>(now);
  const auto day = floor<days>(nanos);
  const year_month_day date{day};
  const hh_mm_ss time{floor<seconds>(nanos - day)};
  const std::int64_t fraction = (nanos - floor<seconds>(nanos)).count();
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                 time.hours().count(), time.minutes().count(), time.seconds().count());
  if (fraction % 1'000'000 == 0 && fraction != 0) {
    text += fmt::format(".{:03}", fraction / 1'000'000);
  } else if (fraction % 1'000 == 0 && fraction != 0) {
    text += fmt::format(".{:06}", fraction / 1'000);
  } else if (fraction != 0) {
    text += fmt::format(".{:09}", fraction);
  }
  return text + "+00:00";
}

}  // namespace

// Only the controllers that roll their pods when the pod template changes are restarted. The
// patch carries the uid, which the server may not change, so a workload created again under
// the name is refused rather than restarted.
boost::asio::awaitable<void> restart(OperationContext context, TaskAction::Restart action) {
  const auto& entity_type = action.entity_type;
  if (!entity::rolls_out_on_restart(entity_type)) co_return;
  const auto id = identity_of(entity_type);
  if (!id) {
    context.notify_error("error rollout restart", no_identity_message(entity_type));
    co_return;
  }
  const std::string body =
      patch_opening(uid_precondition(*id)) +
      fmt::format(R"("spec":{{"template":{{"metadata":{{"annotations":{{"kubectl.kubernetes.io/restartedAt":"{}"}}}}}}}}}})",
                  restarted_at(std::chrono::system_clock::now()));
  const auto patched = co_await context.client.merge_patch(object_path_of(entity_type, *id), body);
  if (!patched) context.notify_error("error rollout restart", failure_message(patched.error(), id->name));
}

}  // namespace watcher::operations
