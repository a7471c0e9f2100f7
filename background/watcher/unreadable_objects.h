#pragma once

// UnreadableObjects: the objects of one watched source that its typed reading refused, for the
// one notification a window gets when objects become unreadable. The rows say which objects and
// why; the notification names one of them. It begins a streak of its own when the first object
// becomes unreadable, and a later text of the same streak (another object joined) only replaces
// the shown one. The streak ends when every object reads again, is deleted, or is gone from a new
// listing. Nothing is told during a listing but its outcome at its end. The text names the object,
// not the watch, so that the watches of a list and of a detail tab that meet the same object tell
// the window the same text, which it shows once.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "background/watcher/task_result.h"

namespace watcher {

class UnreadableObjects {
 public:
  // A new listing begins; objects it does not list again are forgotten at its end.
  void listing_started();
  // The notification to show, if the listing changed what is told.
  std::optional<TaskResult::Error> listing_done();

  // Whether some object is refused now.
  bool any() const { return !refused_.empty(); }
  // `key` tells objects apart (their uid). An object read again or deleted no longer counts.
  void readable(const std::string& key);
  // An object refused, named as the notification names it ("StatefulSet web in namespace "shop""),
  // and why; the notification to show, if any.
  std::optional<TaskResult::Error> refused(const std::string& key, std::string_view name, std::string_view reason);

 private:
  struct Refused {
    std::string name;
    std::string reason;
    std::uint64_t listing = 0;  // the listing that last saw it refused
  };

  std::optional<TaskResult::Error> told();

  std::map<std::string, Refused> refused_;
  std::uint64_t listing_ = 0;
  bool listing_open_ = false;
  std::uint64_t streak_ = 0;  // 0 while every object reads
  std::string shown_;         // the text told for the streak
};

}  // namespace watcher
