/*
 * Reads the texts and streak out of whichever alternative the variant holds, and maps a watcher
 * result to a notification of the same kind.
 */
#include "app/shell/notification_type.h"

namespace shell {

namespace {
// A lasting empty string, so that title and message can return a reference for Done.
const std::string EMPTY;
}

const std::string& NotificationType::title() const {
  if (const auto* error = std::get_if<Error>(&value)) return error->title;
  if (const auto* info = std::get_if<Info>(&value)) return info->title;
  return EMPTY;
}

const std::string& NotificationType::message() const {
  if (const auto* error = std::get_if<Error>(&value)) return error->message;
  if (const auto* info = std::get_if<Info>(&value)) return info->message;
  return EMPTY;
}

std::uint64_t NotificationType::streak() const {
  const auto* error = std::get_if<Error>(&value);
  return error != nullptr ? error->streak : 0;
}

NotificationType NotificationType::from(const watcher::TaskResult& result) {
  if (const auto* error = result.get_if<watcher::TaskResult::Error>()) return {Error{error->title, error->message, error->streak}};
  if (const auto* info = result.get_if<watcher::TaskResult::Info>()) return {Info{info->title, info->message}};
  // Any result that is neither an error nor an info becomes Done.
  return {Done{}};
}

}  // namespace shell
