#pragma once

// The command channel of a Background: bounded, capacity 2, used on the worker thread only.
// The Background keeps one end (to spawn send tasks), the command loop the other.

#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

#include "background/watcher/task_action.h"

namespace watcher {

constexpr std::size_t COMMAND_CAPACITY = 2;

struct CommandChannel {
  explicit CommandChannel(boost::asio::io_context& io) : channel(io, COMMAND_CAPACITY) {}

  boost::asio::experimental::channel<void(boost::system::error_code, TaskAction)> channel;
};

}  // namespace watcher
