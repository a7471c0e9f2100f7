#pragma once

// The metrics re-listing stream: one list request per round, its records handed on as a
// listing (InitApply … InitDone), the next round a period after the previous one ended. A
// failed round is handed on as an initial-listing failure and the next round tries again:
// one failure never stops metrics for good.

#include <chrono>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "background/entity/watcher_config.h"
#include "kube/api_path.h"
#include "kube/client.h"
#include "kube/watcher.h"

namespace watcher {

// The list query of a value's watch settings: its selectors, timeout and page size as limit;
// no continue token, and the most recent version.
kube::ListParams to_list_params(const entity::WatcherConfig& config);

// Runs until cancelled; never follows a continue token (one page per round).
boost::asio::awaitable<void> puller(kube::Client client, std::string collection, entity::WatcherConfig config,
                                    std::chrono::milliseconds period, kube::WatchHandler handler);

}  // namespace watcher
