#include "kube/watcher.h"

#include <memory>
#include <random>

#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>
#include <fmt/format.h>

#include "kube/backoff.h"
#include "kube/detail/deep_parser.h"
#include "kube/detail/simdjson_handle.h"
#include "kube/random_engine.h"
#include "log/log.h"

namespace kube {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
constexpr std::string_view LOG_TARGET = "kube::watcher";

// The wait before the next try after this failure. A server that names its own wait
// (Retry-After on 429 or 503) gets it, up to the longest wait.
std::chrono::milliseconds wait_after(Backoff& backoff, const ApiError& cause, const WatchTimings& timings) {
  const auto wait = backoff.next();
  if ((cause.code == 429 || cause.code == 503) && cause.retry_after) {
    return std::min<std::chrono::milliseconds>(*cause.retry_after, timings.max_backoff);
  }
  return wait;
}

asio::awaitable<bool> cancelled() {
  const auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

ApiError protocol_error(std::string message) { return ApiError{ErrorKind::Protocol, 0, {}, std::move(message)}; }

// Parses `text` where it lies, without a copy: its capacity grows by the parser's padding
// when needed (a list page is read with that room already). `what` names the text in the error.
std::expected<Value, ApiError> parse_in_place(simdjson::dom::parser& parser, std::string& text, std::string_view what) {
  text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  simdjson::dom::element root;
  if (const auto code = parser.parse(text.data(), text.size(), false).get(root)) {
    return std::unexpected(protocol_error(fmt::format("{} cannot be read: {}", what, detail::parse_failure(code))));
  }
  return detail::value_of(root);
}

std::uint32_t watch_timeout(const WatchSettings& settings, const WatchTimings& timings) {
  if (settings.timeout_seconds) {
    return *settings.timeout_seconds;
  }
  std::uniform_int_distribution<std::int64_t> pick(timings.min_watch_timeout.count(),
                                                   std::max(timings.min_watch_timeout, timings.max_watch_timeout).count());
  return static_cast<std::uint32_t>(pick(random_engine()));
}

struct PageResult {
  std::string resource_version;
  std::string continue_token;
};

// Parses one list page once and hands every item, a view into the parsed page, to the
// handler; the page's resourceVersion and continue token.
std::expected<PageResult, ApiError> read_page(simdjson::dom::parser& parser, std::string& body,
                                             const WatchHandler& handler) {
  const auto parsed = parse_in_place(parser, body, "the list answer");
  if (!parsed) return std::unexpected(parsed.error());
  const auto root = *parsed;
  if (!root.is_object()) return std::unexpected(protocol_error("the list answer is not a JSON object"));
  PageResult page;
  const auto metadata = root["metadata"];
  if (metadata.exists()) {
    if (!metadata.is_object()) return std::unexpected(protocol_error("the list's metadata is not an object"));
    for (const auto& [name, target] : {std::pair{"resourceVersion", &page.resource_version},
                                       std::pair{"continue", &page.continue_token}}) {
      const auto value = metadata[name];
      if (!value.exists()) continue;
      const auto text = value.string();
      if (!text) return std::unexpected(protocol_error(fmt::format("the list's metadata.{} is not a text", name)));
      target->assign(*text);
    }
  }
  const auto items = root["items"];
  if (items.exists() && !items.is_null()) {
    if (!items.is_array()) return std::unexpected(protocol_error("the list's items are not a list"));
    for (const auto item : items.items()) {
      if (!item.is_object()) return std::unexpected(protocol_error("a listed item is not a JSON object"));
      handler(WatchEvent{WatchEventKind::InitApply, item});
    }
  }
  return page;
}

// The parser of the list pages read on this thread. Listings that run at the same time share
// it: a page is parsed and handed out without a suspension, so it never holds two pages at once,
// and its buffers are faulted in once instead of once per listing.
std::shared_ptr<simdjson::dom::parser> list_parser() {
  thread_local std::weak_ptr<simdjson::dom::parser> shared;
  auto parser = shared.lock();
  if (!parser) {
    parser = std::make_shared<simdjson::dom::parser>(detail::deep_parser());
    shared = parser;
  }
  return parser;
}

// One complete listing: Init, every object, InitDone. Its resourceVersion.
asio::awaitable<std::expected<std::string, ApiError>> list_all(Client& client, const WatchSettings& settings,
                                                               const WatchHandler& handler) {
  // Keeps the parser of the page last read alive between pages, so that its grown buffers
  // are reused; it goes when the last listing that shares it ends.
  std::shared_ptr<simdjson::dom::parser> parser;
  // A continue token that expires mid-listing (410) starts the listing over, a few times.
  constexpr int MAX_RESTARTS = 3;
  for (int attempt = 0;; ++attempt) {
    std::optional<std::string> continue_token;
    bool restarted = false;
    for (bool first = true;; first = false) {
      ListParams params;
      params.label_selector = settings.label_selector;
      params.field_selector = settings.field_selector;
      params.limit = settings.page_size;
      params.continue_token = continue_token;
      if (first && settings.list_any_version) {
        params.resource_version = "0";
        params.resource_version_match = VersionMatch::NotOlderThan;
      }
      auto body = co_await client.list(settings.collection, params);
      if (!body) {
        if (!first && body.error().code == 410 && attempt < MAX_RESTARTS) {
          TLOG_DEBUG("continue token of {} expired; listing again from the start", settings.collection);
          restarted = true;
          break;
        }
        co_return std::unexpected(body.error());
      }
      if (first) {
        handler(WatchEvent{WatchEventKind::Init, {}});
      }
      parser = list_parser();
      auto page = read_page(*parser, *body, handler);
      if (!page) {
        co_return std::unexpected(page.error());
      }
      if (page->continue_token.empty()) {
        handler(WatchEvent{WatchEventKind::InitDone, {}});
        co_return std::move(page->resource_version);
      }
      continue_token = std::move(page->continue_token);
    }
    if (!restarted) {
      co_return std::unexpected(protocol_error("listing ended without a result"));
    }
  }
}

struct EventLine {
  std::string_view type;
  Value object;
};

// Parses one watch event line once; the type and the object are views into the parse.
std::expected<EventLine, ApiError> read_event(simdjson::dom::parser& parser, std::string& line) {
  const auto parsed = parse_in_place(parser, line, "a watch event");
  if (!parsed) return std::unexpected(parsed.error());
  const auto root = *parsed;
  if (!root.is_object()) return std::unexpected(protocol_error("a watch event is not a JSON object"));
  EventLine event;
  const auto type = root["type"];
  if (type.exists() && !type.is_string()) {
    return std::unexpected(protocol_error("a watch event's type is not a text"));
  }
  event.type = type.string_or("");
  event.object = root["object"];
  if (event.object.exists() && !event.object.is_object()) {
    return std::unexpected(protocol_error("a watch event's object is not a JSON object"));
  }
  if (event.type.empty() || !event.object.exists()) {
    return std::unexpected(protocol_error("a watch event without type or object"));
  }
  return event;
}

enum class WatchEnd { Rewatch, Relist, Failed };

// GCC 12 takes the frame of a Boost.Asio coroutine, which has its own operator new and
// delete, for a mismatched pair when it inlines the frame's destruction (a false alarm).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<void> run(Client client, WatchSettings settings, WatchHandler handler, WatchTimings timings) {
  simdjson::dom::parser parser = detail::deep_parser();  // watch events: small, reused for every line
  Backoff backoff({timings.initial_backoff, timings.max_backoff, timings.jitter, timings.backoff_reset_after});
  std::optional<Clock::time_point> last_gone;  // of the last 410
  std::optional<std::string> resource_version;  // nothing: list first
  bool listed = false;  // a listing has completed once

  // Plain functions, not coroutines: g++ 12 destroys a coroutine lambda's by-value
  // parameters twice. Each failure is reported, then waited out by the loop.
  auto report = [&](WatchStage stage, ApiError cause) {
    TLOG_DEBUG("watch of {} failed: {}", settings.collection, cause.text());
    const auto wait = wait_after(backoff, cause, timings);
    handler(std::unexpected(WatchError{stage, std::move(cause)}));
    return wait;
  };
  // The watch's resourceVersion is gone: list again, at once unless 410s keep coming.
  auto gone = [&](WatchStage stage, ApiError cause) -> std::optional<std::chrono::milliseconds> {
    resource_version.reset();
    // A 410 after a quiet stretch is the history moving on: list again at once. One that
    // follows another within the stretch is a server that keeps answering 410: a failure.
    const auto now = Clock::now();
    const bool repeated = last_gone && now - *last_gone <= timings.backoff_reset_after;
    last_gone = now;
    if (!repeated) {
      TLOG_DEBUG("resourceVersion of {} expired; listing again", settings.collection);
      return std::nullopt;
    }
    return report(stage, std::move(cause));
  };

  for (;;) {
    if (co_await cancelled()) {
      co_return;
    }
    if (!resource_version) {
      auto listing = co_await list_all(client, settings, handler);
      if (!listing) {
        if (co_await cancelled()) {
          co_return;
        }
        if (!co_await sleep(report(listed ? WatchStage::Relist : WatchStage::InitialList, std::move(listing.error())))) {
          co_return;
        }
        continue;
      }
      listed = true;
      resource_version = std::move(*listing);
    }

    WatchParams params;
    params.label_selector = settings.label_selector;
    params.field_selector = settings.field_selector;
    params.resource_version = resource_version;
    params.allow_bookmarks = settings.bookmarks;
    params.timeout_seconds = watch_timeout(settings, timings);
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(*params.timeout_seconds)) +
                      timings.idle_margin;
    // Counted from the request: some proxies hold the answer's header until the first event.
    const auto opened = Clock::now();
    auto stream = co_await client.watch(settings.collection, params, idle);
    if (!stream) {
      const auto stage = WatchStage::WatchStart;
      if (co_await cancelled()) {
        co_return;
      }
      const auto wait = stream.error().code == 410 ? gone(stage, std::move(stream.error())) : std::optional(report(stage, std::move(stream.error())));
      if (wait && !co_await sleep(*wait)) {
        co_return;
      }
      continue;
    }

    std::string line;
    for (;;) {
      auto next = co_await stream->next_line();
      if (!next) {
        if (co_await cancelled()) {
          co_return;
        }
        if (!co_await sleep(report(WatchStage::WatchStream, std::move(next.error())))) {
          co_return;
        }
        break;
      }
      if (!*next) {
        // However much it delivered (a bookmark, say), a watch this short is a server that
        // cannot hold one: opened again at once, it would hammer the server.
        if (Clock::now() - opened < timings.quick_close) {
          ApiError closed{ErrorKind::Connect, 0, {}, "the server ended the watch at once"};
          if (co_await cancelled()) {
            co_return;
          }
          if (!co_await sleep(report(WatchStage::WatchStream, std::move(closed)))) {
            co_return;
          }
        }
        break;  // a watch that ran its time: watch again from the last resourceVersion
      }
      if ((*next)->empty()) {
        continue;
      }
      line.assign(**next);
      auto event = read_event(parser, line);
      if (!event) {
        if (co_await cancelled()) {
          co_return;
        }
        if (!co_await sleep(report(WatchStage::WatchStream, std::move(event.error())))) {
          co_return;
        }
        break;
      }
      if (event->type == "ERROR") {
        ApiError status = status_error(0, "", event->object.to_json());
        resource_version.reset();
        const auto stage = WatchStage::ErrorEvent;
        if (co_await cancelled()) {
          co_return;
        }
        const auto wait = status.code == 410 ? gone(stage, std::move(status)) : std::optional(report(stage, std::move(status)));
        if (wait && !co_await sleep(*wait)) {
          co_return;
        }
        break;
      }
      if (const auto version = event->object["metadata"]["resourceVersion"].string(); version && !version->empty()) {
        resource_version = std::string(*version);
      }
      if (event->type == "ADDED" || event->type == "MODIFIED") {
        handler(WatchEvent{WatchEventKind::Applied, event->object});
      } else if (event->type == "DELETED") {
        handler(WatchEvent{WatchEventKind::Deleted, event->object});
      } else if (event->type != "BOOKMARK") {
        TLOG_DEBUG("watch of {}: ignored an event of type \"{}\"", settings.collection, event->type);
      }
    }
  }
}
#pragma GCC diagnostic pop

}  // namespace

std::string WatchError::text() const {
  switch (stage) {
    case WatchStage::InitialList:
      return "failed to perform initial object list: " + cause.text();
    case WatchStage::Relist:
      return "failed to list again: " + cause.text();
    case WatchStage::WatchStart:
      return "error starting watch: " + cause.text();
    case WatchStage::WatchStream:
      return "watch stream failed: " + cause.text();
    case WatchStage::ErrorEvent:
      return "error returned by the API server during watch: " + cause.text();
  }
  return cause.text();
}

asio::awaitable<void> watch_objects(Client client, WatchSettings settings, WatchHandler handler,
                                    WatchTimings timings) {
  // Cancellation surfaces as operation_aborted, thrown at the next suspension when the
  // coroutine is set to throw on cancellation; either way the facility simply ends.
  try {
    co_await run(std::move(client), std::move(settings), std::move(handler), timings);
  } catch (const boost::system::system_error& error) {
    if (error.code() != asio::error::operation_aborted) {
      TLOG_ERROR("watch ended by an unexpected error: {}", error.what());
    }
  }
}

}  // namespace kube
