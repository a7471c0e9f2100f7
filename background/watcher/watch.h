#pragma once

// The watch task of one Task: one source per value to watch (the value, or the value and
// its metrics stream), every item converted and handed to the Task's handler, every failure
// logged and reported through the notifier (once per streak of failures of a source).

#include <boost/asio/awaitable.hpp>
#include <boost/uuid/uuid.hpp>

#include "background/watcher/task.h"
#include "background/watcher/timings.h"
#include "kube/client.h"

namespace watcher {

// Ends only when every source has ended (then "error watch"/"EOF" is reported) or when it is
// cancelled (then nothing is reported).
boost::asio::awaitable<void> watch(boost::uuids::uuid id, kube::Client client, Task task, TaskNotifier notifier,
                                   Timings timings);

}  // namespace watcher
