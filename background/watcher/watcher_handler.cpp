#include "background/watcher/watcher_handler.h"

#include "log/log.h"

namespace watcher {
namespace {
constexpr std::string_view LOG_TARGET = "background::watcher::background";
}

bool abort_logged() { return logging::enabled(logging::Level::Info); }

void log_abort(const std::string& request_text) { TLOG_INFO("abort async handler {}", request_text); }

}  // namespace watcher

