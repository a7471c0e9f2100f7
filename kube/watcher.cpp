#include "kube/watcher.h"

#include <simdjson.h>

#include <random>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <fmt/format.h>

#include "log/log.h"

namespace kube {
namespace {

namespace asio = boost::asio;
namespace od = simdjson::ondemand;
using Clock = std::chrono::steady_clock;
constexpr std::string_view LOG_TARGET = "kube::watcher";

std::mt19937_64& random_engine() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// 0.8 s doubling to 30 s with jitter; back to the start after a quiet stretch.
class Backoff {
 public:
  explicit Backoff(const WatchTimings& timings) : timings_(timings) {}

  std::chrono::milliseconds next() {
    const auto now = Clock::now();
    if (current_.count() == 0 || now - last_failure_ > timings_.backoff_reset_after) {
      current_ = timings_.initial_backoff;
    } else {
      current_ = std::min(current_ * 2, timings_.max_backoff);
    }
    last_failure_ = now;
    std::uniform_real_distribution<double> spread(0.0, std::max(timings_.jitter, 0.0));
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(static_cast<double>(current_.count()) * (1.0 + spread(random_engine()))));
  }

 private:
  const WatchTimings& timings_;
  std::chrono::milliseconds current_{0};
  Clock::time_point last_failure_{};
};

asio::awaitable<bool> cancelled() {
  const auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

// Sleeps; false when cancelled meanwhile.
asio::awaitable<bool> sleep(std::chrono::milliseconds duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
  co_return !ec && !co_await cancelled();
}

// Makes `text` readable by simdjson in place: padding after its end.
void pad(std::string& text) { text.reserve(text.size() + simdjson::SIMDJSON_PADDING); }

ApiError protocol_error(std::string message) { return ApiError{ErrorKind::Protocol, 0, {}, std::move(message)}; }

std::uint32_t watch_timeout(const WatchSettings& settings, const WatchTimings& timings) {
  if (settings.timeout_seconds) {
    return *settings.timeout_seconds;
  }
  std::uniform_int_distribution<std::int64_t> pick(timings.min_watch_timeout.count(),
                                                   std::max(timings.min_watch_timeout, timings.max_watch_timeout).count());
  return static_cast<std::uint32_t>(pick(random_engine()));
}

// metadata.resourceVersion of an object whose JSON lies inside a padded buffer ending at `end`.
std::optional<std::string> resource_version_of(od::parser& parser, std::string_view object, const char* end) {
  od::document document;
  if (parser.iterate(object.data(), object.size(), static_cast<std::size_t>(end - object.data())).get(document) !=
      simdjson::SUCCESS) {
    return std::nullopt;
  }
  std::string_view version;
  if (document["metadata"]["resourceVersion"].get_string().get(version) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  return std::string(version);
}

struct PageResult {
  std::string resource_version;
  std::string continue_token;
};

// Hands every item of one list page to the handler; the page's resourceVersion and continue token.
std::expected<PageResult, ApiError> read_page(od::parser& parser, std::string& body, const WatchHandler& handler) {
  pad(body);
  od::document document;
  od::object root;
  if (parser.iterate(body.data(), body.size(), body.capacity()).get(document) != simdjson::SUCCESS ||
      document.get_object().get(root) != simdjson::SUCCESS) {
    return std::unexpected(protocol_error("the list answer is not a JSON object"));
  }
  PageResult page;
  for (auto field : root) {
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
      return std::unexpected(protocol_error("the list answer is malformed"));
    }
    if (key == "metadata") {
      od::object metadata;
      if (field.value().get_object().get(metadata) != simdjson::SUCCESS) {
        return std::unexpected(protocol_error("the list's metadata is not an object"));
      }
      for (auto item : metadata) {
        std::string_view name;
        std::string_view value;
        if (item.unescaped_key().get(name) != simdjson::SUCCESS) {
          return std::unexpected(protocol_error("the list's metadata is malformed"));
        }
        if (name == "resourceVersion" || name == "continue") {
          if (item.value().get_string().get(value) != simdjson::SUCCESS) {
            return std::unexpected(protocol_error(fmt::format("the list's metadata.{} is not a text", name)));
          }
          (name == "continue" ? page.continue_token : page.resource_version) = std::string(value);
        }
      }
    } else if (key == "items") {
      od::array items;
      auto value = field.value();
      if (value.is_null()) {
        continue;
      }
      if (value.get_array().get(items) != simdjson::SUCCESS) {
        return std::unexpected(protocol_error("the list's items are not a list"));
      }
      for (auto item : items) {
        od::object object;
        std::string_view raw;
        if (item.get_object().get(object) != simdjson::SUCCESS || object.raw_json().get(raw) != simdjson::SUCCESS) {
          return std::unexpected(protocol_error("a listed item is not a JSON object"));
        }
        handler(WatchEvent{WatchEventKind::InitApply, raw});
      }
    }
  }
  return page;
}

// One complete listing: Init, every object, InitDone. Its resourceVersion.
asio::awaitable<std::expected<std::string, ApiError>> list_all(Client& client, const WatchSettings& settings,
                                                               const WatchHandler& handler, od::parser& parser) {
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
      auto page = read_page(parser, *body, handler);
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
  std::string type;
  std::string_view object;
};

std::expected<EventLine, ApiError> read_event(od::parser& parser, std::string& line) {
  pad(line);
  od::document document;
  od::object root;
  if (parser.iterate(line.data(), line.size(), line.capacity()).get(document) != simdjson::SUCCESS ||
      document.get_object().get(root) != simdjson::SUCCESS) {
    return std::unexpected(protocol_error("a watch event is not a JSON object"));
  }
  EventLine event;
  for (auto field : root) {
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
      return std::unexpected(protocol_error("a watch event is malformed"));
    }
    if (key == "type") {
      std::string_view type;
      if (field.value().get_string().get(type) != simdjson::SUCCESS) {
        return std::unexpected(protocol_error("a watch event's type is not a text"));
      }
      event.type = std::string(type);
    } else if (key == "object") {
      od::object object;
      if (field.value().get_object().get(object) != simdjson::SUCCESS ||
          object.raw_json().get(event.object) != simdjson::SUCCESS) {
        return std::unexpected(protocol_error("a watch event's object is not a JSON object"));
      }
    }
  }
  if (event.type.empty() || event.object.empty()) {
    return std::unexpected(protocol_error("a watch event without type or object"));
  }
  return event;
}

enum class WatchEnd { Rewatch, Relist, Failed };

asio::awaitable<void> run(Client client, WatchSettings settings, WatchHandler handler, WatchTimings timings) {
  od::parser parser;
  Backoff backoff(timings);
  std::optional<std::string> resource_version;  // nothing: list first

  auto fail = [&](WatchStage stage, ApiError cause) -> asio::awaitable<bool> {
    if (co_await cancelled()) {
      co_return false;
    }
    TLOG_DEBUG("watch of {} failed: {}", settings.collection, cause.text());
    handler(std::unexpected(WatchError{stage, std::move(cause)}));
    co_return co_await sleep(backoff.next());
  };

  for (;;) {
    if (co_await cancelled()) {
      co_return;
    }
    if (!resource_version) {
      auto listed = co_await list_all(client, settings, handler, parser);
      if (!listed) {
        if (!co_await fail(WatchStage::InitialList, std::move(listed.error()))) {
          co_return;
        }
        continue;
      }
      resource_version = std::move(*listed);
    }

    WatchParams params;
    params.label_selector = settings.label_selector;
    params.field_selector = settings.field_selector;
    params.resource_version = resource_version;
    params.allow_bookmarks = settings.bookmarks;
    params.timeout_seconds = watch_timeout(settings, timings);
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(*params.timeout_seconds)) +
                      timings.idle_margin;
    auto stream = co_await client.watch(settings.collection, params, idle);
    if (!stream) {
      if (stream.error().code == 410) {
        TLOG_DEBUG("resourceVersion of {} expired; listing again", settings.collection);
        resource_version.reset();
        continue;
      }
      if (!co_await fail(WatchStage::WatchStart, std::move(stream.error()))) {
        co_return;
      }
      continue;
    }

    const auto opened = Clock::now();
    bool any_event = false;
    std::string line;
    for (;;) {
      auto next = co_await stream->next_line();
      if (!next) {
        if (!co_await fail(WatchStage::WatchStream, std::move(next.error()))) {
          co_return;
        }
        break;
      }
      if (!*next) {
        if (!any_event && Clock::now() - opened < timings.quick_close) {
          ApiError closed{ErrorKind::Connect, 0, {}, "the server ended the watch at once"};
          if (!co_await fail(WatchStage::WatchStream, std::move(closed))) {
            co_return;
          }
        }
        break;  // a watch that ran its time: watch again from the last resourceVersion
      }
      if ((*next)->empty()) {
        continue;
      }
      any_event = true;
      line.assign(**next);
      auto event = read_event(parser, line);
      if (!event) {
        if (!co_await fail(WatchStage::WatchStream, std::move(event.error()))) {
          co_return;
        }
        break;
      }
      const char* end = line.data() + line.capacity();
      if (event->type == "ERROR") {
        ApiError status = status_error(0, "", event->object);
        if (status.code == 410) {
          TLOG_DEBUG("watch of {} answered 410; listing again", settings.collection);
          resource_version.reset();
          break;
        }
        resource_version.reset();
        if (!co_await fail(WatchStage::ErrorEvent, std::move(status))) {
          co_return;
        }
        break;
      }
      const auto version = resource_version_of(parser, event->object, end);
      if (version && !version->empty()) {
        resource_version = *version;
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

}  // namespace

std::string WatchError::text() const {
  switch (stage) {
    case WatchStage::InitialList:
      return "failed to perform initial object list: " + cause.text();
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
