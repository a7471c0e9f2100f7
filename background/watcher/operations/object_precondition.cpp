#include "background/watcher/operations/object_precondition.h"

#include <algorithm>

#include <boost/uuid/uuid.hpp>
#include <fmt/format.h>

#include "background/row_set/uuid_text.h"
#include "kube/object_value.h"

namespace watcher::operations {

std::optional<std::string> uid_precondition(const entity::EntityId& id) {
  if (id.uid.is_nil()) return std::nullopt;
  return row_set::uuid_text(id.uid);
}

std::string patch_opening(const std::optional<std::string>& uid) {
  if (!uid) return "{";
  std::string opening = R"({"metadata":{"uid":)";
  kube::append_json_string(opening, *uid);
  return opening + "},";
}

bool object_changed(const kube::ApiError& error) {
  if (error.kind != kube::ErrorKind::Status) return false;
  if (error.code == 409) {
    // A write's uid precondition fails in storage ("Precondition failed: UID in precondition"),
    // a delete's in the early check before it ("the UID in the precondition (…) does not
    // match"). Every other conflict (a resourceVersion, a namespace being terminated) keeps the
    // server's own words.
    const std::string_view message = error.message;
    return error.reason == "Conflict" && (message.find("Precondition failed: UID in precondition") != message.npos ||
                                          message.find("the UID in the precondition") != message.npos);
  }
  // The message of a refused patch may quote the object, which can hold the text
  // "metadata.uid" anywhere (a downward-API fieldPath): only the field the refusal names counts.
  return error.code == 422 &&
         std::ranges::any_of(error.causes, [](const kube::StatusCause& cause) { return cause.field == "metadata.uid"; });
}

std::string object_changed_message(std::string_view name) {
  return fmt::format("the object changed: {} was deleted and created again since it was shown; nothing was done",
                     name);
}

bool object_deleted(const kube::ApiError& error, std::string_view name) {
  return error.kind == kube::ErrorKind::Status && error.code == 404 && error.reason == "NotFound" &&
         error.message.find(fmt::format("\"{}\" not found", name)) != std::string::npos;
}

std::string object_deleted_message(std::string_view name) {
  return fmt::format("{} was deleted since it was shown; nothing was saved", name);
}

std::string failure_message(const kube::ApiError& error, std::string_view name) {
  return object_changed(error) ? object_changed_message(name) : error.text();
}

}  // namespace watcher::operations
