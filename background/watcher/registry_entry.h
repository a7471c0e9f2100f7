#pragma once

// One entry of a Background's row-set registry: the row set and the watches that feed it,
// one per namespace. Each watch delivers through a forwarding handler with its own switch:
// turning it off (the namespace was deselected, or the row set left the registry) drops the
// watch's events from then on, although the watch itself stops only when the command loop
// gets to its stop request.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "background/watcher/background.h"
#include "background/watcher/row_set.h"
#include "background/watcher/task.h"

namespace watcher {

struct FeedSwitch {
  std::string namespace_;
  std::shared_ptr<std::atomic<bool>> on;
};

struct RegistryEntry {
  RowSet row_set;
  std::vector<std::string> namespaces;  // one watch per name
  std::vector<FeedSwitch> switches;     // one per watch
};

// Passes every event to the row set while `on` holds.
WatchEventCallback forwarding_handler(RowSet row_set, const FeedSwitch& feed);
// Drops every event: the handler of stop requests, which the command loop never calls.
WatchEventCallback ignoring_handler();

}  // namespace watcher
