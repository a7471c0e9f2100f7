#include "background/watcher/watch.h"

// GCC 12 pairs the aligned_alloc inside Asio's coroutine frame allocator with the frame's
// own operator delete and reports a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "background/entity/entity.h"
#include "background/watcher/puller.h"
#include "kube/api_path.h"
#include "kube/object_value.h"
#include "kube/watcher.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

bool is_metrics(const entity::EntityType& value) {
  using T = entity::EntityType;
  return value.is<T::NodeListMetric>() || value.is<T::NodeMetric>() || value.is<T::PodListMetric>() ||
         value.is<T::PodMetric>();
}

// What the task reports to: the Task's handler and the backend's notifier.
struct Sink {
  boost::uuids::uuid id;
  WatchEventCallback handler;
  TaskNotifier notifier;

  void deliver(const HandleEvent& event) const { (*handler)(event); }
  void notify(TaskResult result) const { (*notifier)(id, result); }
};

// One value's stream: its items tagged with the value, converted and delivered.
class Source {
 public:
  Source(entity::EntityType value, std::string collection, std::optional<std::string> listing_namespace)
      : value_(std::move(value)), collection_(std::move(collection)), listing_namespace_(std::move(listing_namespace)) {}

  asio::awaitable<void> run(kube::Client client, const Sink& sink, const Timings& timings) {
    auto handler = [this, &sink](const kube::WatchItem& item) { on_item(sink, item); };
    const auto config = value_.watcher_config();
    if (is_metrics(value_)) {
      co_await puller(std::move(client), collection_, config, timings.metrics_period, handler);
      co_return;
    }
    kube::WatchSettings settings;
    settings.collection = collection_;
    settings.label_selector = config.label_selector;
    settings.field_selector = config.field_selector;
    settings.timeout_seconds = config.timeout;
    settings.page_size = config.page_size;
    settings.bookmarks = config.bookmarks;
    kube::WatchTimings watch_timings;
    watch_timings.initial_backoff = timings.initial_backoff;
    watch_timings.max_backoff = timings.max_backoff;
    co_await kube::watch_objects(std::move(client), std::move(settings), handler, watch_timings);
  }

 private:
  void on_item(const Sink& sink, const kube::WatchItem& item) {
    if (!item) {
      TLOG_ERROR("watch error for type {} {}", value_, item.error().cause.debug_text());
      // One notification per streak: a failing source retries for as long as it runs.
      if (!failing_) sink.notify(TaskResult::Error{"error watch", item.error().text()});
      failing_ = true;
      return;
    }
    failing_ = false;
    switch (item->kind) {
      case kube::WatchEventKind::Init:
        sink.deliver(HandleEvent::InitStart{value_, listing_namespace_});
        return;
      case kube::WatchEventKind::InitDone:
        sink.deliver(HandleEvent::InitDone{value_, listing_namespace_});
        return;
      case kube::WatchEventKind::InitApply:
      case kube::WatchEventKind::Applied:
      case kube::WatchEventKind::Deleted:
        break;
    }
    auto converted = convert(item->object);
    if (!converted) {
      sink.deliver(HandleEvent::Ignored{});
      return;
    }
    switch (item->kind) {
      case kube::WatchEventKind::InitApply:
        sink.deliver(HandleEvent::InitApply{std::move(*converted)});
        break;
      case kube::WatchEventKind::Applied:
        sink.deliver(HandleEvent::Apply{std::move(*converted)});
        break;
      default:
        sink.deliver(HandleEvent::Delete{std::move(*converted)});
        break;
    }
  }

  // The record is built straight from the parsed page or event.
  std::optional<entity::Entity> convert(const kube::Value& object) {
    auto converted = value_.convert(object);
    if (!converted) {
      if (!converted.error().skip) TLOG_ERROR("convert error {} - {}", value_, converted.error().to_string());
      return std::nullopt;
    }
    return std::move(*converted);
  }

  entity::EntityType value_;
  std::string collection_;
  std::optional<std::string> listing_namespace_;
  bool failing_ = false;
};

Source make_source(const entity::EntityType& value, const std::optional<std::string>& task_namespace,
                   const kube::Client& client) {
  const auto resource = value.kube_api_resource();
  const kube::ApiResource api{resource.group, resource.version, resource.plural};
  if (value.is_cluster()) return Source(value, kube::collection_path(api, ""), std::nullopt);
  auto namespace_ = task_namespace.value_or(client.default_namespace());
  auto collection = kube::collection_path(api, namespace_);
  return Source(value, std::move(collection), std::move(namespace_));
}

}  // namespace

asio::awaitable<void> watch(boost::uuids::uuid id, kube::Client client, Task task, TaskNotifier notifier,
                            Timings timings) {
  using namespace asio::experimental::awaitable_operators;
  const Sink sink{id, std::move(task.handler), std::move(notifier)};
  std::vector<entity::EntityType> values;
  if (auto combined = task.entity_type.is_combined()) {
    values.assign(combined->begin(), combined->end());
  } else {
    values.push_back(task.entity_type);
  }
  std::vector<Source> sources;
  sources.reserve(values.size());
  for (const auto& value : values) sources.push_back(make_source(value, task.namespace_, client));

  if (sources.size() == 2) {
    co_await (sources[0].run(client, sink, timings) && sources[1].run(client, sink, timings));
  } else {
    co_await sources[0].run(client, sink, timings);
  }
  const auto state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) co_return;
  sink.notify(TaskResult::Error{"error watch", "EOF"});
}

}  // namespace watcher
