#pragma once

// The list-then-watch facility: lists a collection page by page, then watches it from the
// listing's resourceVersion, and keeps doing so for as long as it runs: a watch that ends
// is re-opened, a 410 or an ERROR event lists again, failures back off and retry. A 410 right
// after a quiet stretch lists again at once; 410s that keep coming back off like failures. It
// never gives up; it ends only when its coroutine is cancelled.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "kube/api_error.h"
#include "kube/client.h"
#include "kube/object_value.h"

namespace kube {

struct WatchSettings {
  std::string collection;  // collection_path(…)
  std::optional<std::string> label_selector;
  std::optional<std::string> field_selector;
  std::optional<std::uint32_t> timeout_seconds;  // of each watch request; else a random 5–10 minutes
  std::optional<std::uint32_t> page_size;
  bool list_any_version = false;  // list from the server's cache (resourceVersion "0")
  bool bookmarks = true;
};

// Every timing of the facility, so that tests can shorten them.
struct WatchTimings {
  std::chrono::milliseconds initial_backoff{800};
  std::chrono::milliseconds max_backoff{30'000};
  std::chrono::milliseconds backoff_reset_after{120'000};
  double jitter = 0.1;  // each wait grows by up to this fraction, at random
  std::chrono::seconds min_watch_timeout{300};
  std::chrono::seconds max_watch_timeout{600};
  std::chrono::milliseconds quick_close{1000};  // a watch that ends this soon failed, whatever it delivered
  std::chrono::milliseconds idle_margin{30'000};  // beyond the watch's time-out: a dead connection
};

enum class WatchEventKind {
  Init,       // a listing begins
  InitApply,  // one object of the listing
  InitDone,   // the listing is complete
  Applied,    // an object was added or changed
  Deleted,    // an object was deleted (its last state)
};

struct WatchEvent {
  WatchEventKind kind;
  // The object inside the parsed page or event; absent for Init and InitDone. Valid during
  // the call only: the parser's buffers are reused for the next text.
  Value object;
};

enum class WatchStage { InitialList, Relist, WatchStart, WatchStream, ErrorEvent };

struct WatchError {
  WatchStage stage;
  ApiError cause;

  // "failed to perform initial object list: …" and the like.
  std::string text() const;
};

using WatchItem = std::expected<WatchEvent, WatchError>;
// Called inline on the client's io_context, one item at a time; must not throw.
using WatchHandler = std::function<void(const WatchItem&)>;

boost::asio::awaitable<void> watch_objects(Client client, WatchSettings settings, WatchHandler handler,
                                           WatchTimings timings = {});

}  // namespace kube
