#include "background/watcher/runtime.h"

#include <exception>

#include "log/fatal.h"
#include "log/log.h"

namespace watcher {
namespace {
constexpr std::string_view LOG_TARGET = "background::watcher::background";
}

Runtime::Runtime()
    : stopping_(std::make_shared<std::atomic<bool>>(false)),
      stopping_view_(stopping_),
      gate_(std::make_shared<common::HopGate>()),
      io_(std::make_unique<boost::asio::io_context>(1)),
      work_(boost::asio::make_work_guard(*io_)) {
  worker_ = common::SizedThread(WORKER_STACK_BYTES, [io = io_.get(), gate = gate_] {
    common::HopGate::Scope scope(gate);
    for (;;) {
      try {
        io->run();
        return;
      } catch (const std::exception& error) {
        TLOG_ERROR("background task failed: {}", error.what());
      }
    }
  });
}

void Runtime::stop() {
  if (!worker_.joinable()) return;
  if (worker_.is_current()) fatal("a Background was released on its own worker thread");
  stopping_->store(true);
  gate_->close();
  work_.reset();
  io_->stop();
  worker_.join();
}

Runtime::~Runtime() {
  stop();
  io_.reset();
}

}  // namespace watcher
