#include "background/watcher/watch.h"

// GCC 12 pairs the aligned_alloc inside Asio's coroutine frame allocator with the frame's
// own operator delete and reports a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "background/entity/entity.h"
#include "background/watcher/puller.h"
#include "background/watcher/streaks.h"
#include "background/watcher/unreadable_objects.h"
#include "kube/api_path.h"
#include "kube/object_value.h"
#include "kube/watcher.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

// At most this much of a namespace named by the cluster goes into a log line.
constexpr std::size_t MAX_LOGGED_NAMESPACE = 253;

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

// What tells refused objects apart: the uid, else (an object without one) namespace and name.
std::string object_key(const kube::Value& object) {
  const auto metadata = object["metadata"];
  if (const auto uid = metadata["uid"].string_or(""); !uid.empty()) return std::string(uid);
  return fmt::format("{}/{}", metadata["namespace"].string_or(""), metadata["name"].string_or(""));
}

// "StatefulSet web in namespace "shop"", or the kind and name alone for a cluster-scoped object.
std::string object_named(const entity::Entity& unreadable) {
  const auto& object = unreadable.get_if<entity::Entity::Unreadable>()->object;
  const auto namespace_ = object.namespace_();
  if (!namespace_) return fmt::format("{} {}", object.kind().value_or(""), object.name());
  return fmt::format("{} {} in namespace \"{}\"", object.kind().value_or(""), object.name(), *namespace_);
}

// One value's stream: its items tagged with the value, converted and delivered.
class Source {
 public:
  Source(entity::EntityType value, std::string collection, std::optional<std::string> listing_namespace)
      : value_(std::move(value)), collection_(std::move(collection)), listing_namespace_(std::move(listing_namespace)) {}

  asio::awaitable<void> run(kube::Client client, const Sink& sink, const Timings& timings) {
    quiet_stretch_ = timings.quiet_stretch;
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
    watch_timings.backoff_reset_after = timings.quiet_stretch;
    watch_timings.jitter = timings.jitter;
    watch_timings.min_watch_timeout = timings.min_watch_timeout;
    watch_timings.max_watch_timeout = timings.max_watch_timeout;
    watch_timings.quick_close = timings.quick_close;
    watch_timings.idle_margin = timings.idle_margin;
    co_await kube::watch_objects(std::move(client), std::move(settings), handler, watch_timings);
  }

 private:
  void on_item(const Sink& sink, const kube::WatchItem& item) {
    if (!item) {
      on_failure(sink, item.error());
      return;
    }
    switch (item->kind) {
      case kube::WatchEventKind::Init:
        unreadable_.listing_started();
        sink.deliver(HandleEvent::InitStart{value_, listing_namespace_});
        return;
      case kube::WatchEventKind::InitDone:
        sink.deliver(HandleEvent::InitDone{value_, listing_namespace_});
        if (auto note = unreadable_.listing_done()) sink.notify(std::move(*note));
        return;
      case kube::WatchEventKind::InitApply:
      case kube::WatchEventKind::Applied:
      case kube::WatchEventKind::Deleted:
        break;
    }
    if (!in_watched_namespace(item->object)) return;
    auto converted = convert(sink, item->object, item->kind == kube::WatchEventKind::Deleted);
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

  // "Pods in namespace "shop"", or the kind alone for a watch of the whole cluster.
  std::string watched() const {
    if (!listing_namespace_) return fmt::format("{}", value_);
    return fmt::format("{} in namespace \"{}\"", value_, *listing_namespace_);
  }

  // A source retries for as long as it runs: one notification per streak of failures, the
  // streak ending only after a quiet stretch; a new cause within the streak replaces the
  // shown one.
  void on_failure(const Sink& sink, const kube::WatchError& error) {
    const auto message = fmt::format("{}: {}", watched(), error.text());
    TLOG_ERROR("watch error for type {} ({})", message, error.cause.debug_text());
    const auto now = std::chrono::steady_clock::now();
    if (streak_ == 0 || now - last_failure_ > quiet_stretch_) {
      streak_ = next_streak();
      shown_.clear();
    }
    last_failure_ = now;
    if (message == shown_) return;
    shown_ = message;
    sink.notify(TaskResult::Error{"error watch", message, streak_});
  }

  // An object of another namespace on a namespaced watch (a misbehaving server or proxy)
  // would become a row that no listing of this namespace ever removes.
  bool in_watched_namespace(const kube::Value& object) {
    if (!listing_namespace_) return true;
    const auto namespace_ = object["metadata"]["namespace"].string_or("");
    if (namespace_ == *listing_namespace_) return true;
    if (!foreign_logged_) {
      TLOG_WARN("dropped objects of namespace \"{}\" from the watch of {}",
                namespace_.substr(0, MAX_LOGGED_NAMESPACE), watched());
      foreign_logged_ = true;
    }
    return false;
  }

  // The record is built straight from the parsed page or event. An object the value cannot read
  // goes to the rows as unreadable while its identity reads (and the window is told), so that
  // its older self is not shown; else it is dropped. `gone`: the object was deleted.
  std::optional<entity::Entity> convert(const Sink& sink, const kube::Value& object, bool gone) {
    auto converted = value_.convert(object);
    if (converted) {
      if (unreadable_.any()) unreadable_.readable(object_key(object));
      return std::move(*converted);
    }
    auto& refusal = converted.error();
    if (!refusal.skip) TLOG_ERROR("convert error {} - {}", value_, refusal.to_string());
    if (!refusal.unreadable) return std::nullopt;
    if (gone) {
      unreadable_.readable(object_key(object));
    } else if (auto note = unreadable_.refused(object_key(object), object_named(*refusal.unreadable),
                                               refusal.to_string())) {
      sink.notify(std::move(*note));
    }
    return std::move(*refusal.unreadable);
  }

  entity::EntityType value_;
  std::string collection_;
  std::optional<std::string> listing_namespace_;
  std::chrono::milliseconds quiet_stretch_{0};
  std::uint64_t streak_ = 0;  // 0 before the first failure
  std::chrono::steady_clock::time_point last_failure_{};
  std::string shown_;  // the message notified for the streak
  bool foreign_logged_ = false;
  UnreadableObjects unreadable_;
};

// `cluster_wide`: the stream reads every namespace (a cluster-scoped value, the events of a
// cluster-scoped object, or the metrics joined to a cluster-wide value, such as the pods of a node).
Source make_source(const entity::EntityType& value, bool cluster_wide, const std::optional<std::string>& task_namespace,
                   const kube::Client& client) {
  const auto resource = value.kube_api_resource();
  const kube::ApiResource api{resource.group, resource.version, resource.plural};
  if (cluster_wide) return Source(value, kube::collection_path(api, ""), std::nullopt);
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
  // Joined metrics are read from where their objects are read.
  const bool cluster_wide = task.entity_type.is_watched_cluster_wide();
  for (const auto& value : values) {
    sources.push_back(make_source(value, cluster_wide || value.is_watched_cluster_wide(), task.namespace_, client));
  }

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
