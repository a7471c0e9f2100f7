#pragma once

// The command loop of a Background: serves the commands of the channel one at a time, in
// the order received, and owns the backend's running watch and log tasks.

#include <atomic>
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/uuid/uuid.hpp>

#include "background/watcher/command_channel.h"
#include "background/watcher/task.h"
#include "background/watcher/timings.h"
#include "kube/client.h"

namespace watcher {

struct LoopState {
  kube::Client client;
  std::shared_ptr<CommandChannel> receiver;
  TaskNotifier notifier;
  boost::uuids::uuid id;
  Timings timings;
  std::shared_ptr<const std::atomic<bool>> stopping;  // the runtime's
};

// Ends when it serves Stop, or is freed with its runtime.
boost::asio::awaitable<void> command_loop(LoopState state);

}  // namespace watcher
