#include "background/watcher/unreadable_objects.h"

#include <fmt/format.h>

#include "background/watcher/streaks.h"

namespace watcher {

void UnreadableObjects::listing_started() {
  ++listing_;
  listing_open_ = true;
}

std::optional<TaskResult::Error> UnreadableObjects::listing_done() {
  listing_open_ = false;
  std::erase_if(refused_, [this](const auto& entry) { return entry.second.listing != listing_; });
  return told();
}

void UnreadableObjects::readable(const std::string& key) {
  if (refused_.erase(key) != 0 && refused_.empty()) {
    streak_ = 0;
    shown_.clear();
  }
}

std::optional<TaskResult::Error> UnreadableObjects::refused(const std::string& key, std::string_view name,
                                                            std::string_view reason) {
  refused_.insert_or_assign(key, Refused{std::string(name), std::string(reason), listing_});
  if (listing_open_) return std::nullopt;
  return told();
}

// The text names one refused object and why; the rows name the others.
std::optional<TaskResult::Error> UnreadableObjects::told() {
  if (refused_.empty()) {
    streak_ = 0;
    shown_.clear();
    return std::nullopt;
  }
  const auto& [key, first] = *refused_.begin();
  const auto message = refused_.size() == 1
                           ? fmt::format("{} could not be read ({})", first.name, first.reason)
                           : fmt::format("{} ({}) and other objects could not be read", first.name, first.reason);
  if (streak_ == 0) streak_ = next_streak();
  if (message == shown_) return std::nullopt;
  shown_ = message;
  return TaskResult::Error{"error convert", message, streak_};
}

}  // namespace watcher
