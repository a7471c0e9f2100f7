#include <algorithm>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/ranges.h>

#include "background/entity/entity_id.h"
#include "background/watcher/background.h"
#include "background/watcher/command_channel.h"
#include "background/watcher/registry_entry.h"
#include "background/watcher/runtime.h"
#include "kube/client.h"
#include "log/fatal.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

asio::awaitable<void> send_in_order(std::shared_ptr<CommandChannel> sender, std::vector<TaskAction> actions) {
  for (auto& action : actions) {
    auto [error] = co_await sender->channel.async_send(boost::system::error_code{}, std::move(action),
                                                        asio::as_tuple(asio::use_awaitable));
    if (error) co_return;
  }
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A namespaced list follows the chosen namespaces; an object watches its own namespace and
// a cluster-scoped kind is watched once, in the whole cluster.
bool follows_namespaces(const entity::EntityType& entity_type) {
  return !entity_type.extract_id() && !entity_type.is_cluster();
}

FeedSwitch new_switch(std::string namespace_) {
  return FeedSwitch{std::move(namespace_), std::make_shared<std::atomic<bool>>(true)};
}

TaskAction watch_request(const RegistryEntry& entry, const FeedSwitch& feed) {
  return TaskAction::EntityWatch{
      Task{feed.namespace_, entry.row_set.entity_type(), forwarding_handler(entry.row_set, feed)}};
}

TaskAction stop_request(const entity::EntityType& entity_type, const std::string& namespace_) {
  return TaskAction::DropEntityWatch{Task{namespace_, entity_type, ignoring_handler()}};
}

}  // namespace

WatchEventCallback forwarding_handler(RowSet row_set, const FeedSwitch& feed) {
  return std::make_shared<const std::function<void(const HandleEvent&)>>(
      [row_set = std::move(row_set), on = feed.on, namespace_ = feed.namespace_](const HandleEvent& event) mutable {
        if (!on->load()) return;
        row_set.handle(event);
        // Switched off meanwhile: the main thread may have removed the namespace's rows just
        // before this event landed, so they are removed once more.
        if (!on->load() && row_set.remove_namespace(namespace_) != 0) {
          row_set.reload(HandleEvent::Refresh{}, RowChange::Reload{});
        }
      });
}

WatchEventCallback ignoring_handler() {
  return std::make_shared<const std::function<void(const HandleEvent&)>>([](const HandleEvent&) {});
}

void Background::send_all(std::vector<TaskAction> actions) {
  if (!sender_) fatal("the row-set registry was used before Background::run");
  asio::co_spawn(runtime_->io(), send_in_order(sender_, std::move(actions)), asio::detached);
}

std::vector<std::string> Background::default_namespaces_locked() const {
  if (!default_namespaces_.empty()) return default_namespaces_;
  return {client_->default_namespace()};
}

std::vector<std::string> Background::default_namespaces() const {
  std::lock_guard lock(default_namespaces_mutex_);
  return default_namespaces_locked();
}

std::vector<std::string> Background::chosen_namespaces(const entity::EntityType& entity_type) const {
  {
    std::lock_guard lock(row_sets_mutex_);
    for (const auto& entry : row_sets_) {
      if (entry.row_set.entity_type() == entity_type) return entry.namespaces;
    }
  }
  return default_namespaces();
}

RowSet Background::take_row_set(entity::EntityType entity_type) {
  std::lock_guard lock(row_sets_mutex_);
  for (const auto& entry : row_sets_) {
    if (entry.row_set.entity_type() == entity_type) return entry.row_set;
  }
  std::vector<std::string> namespaces;
  if (const auto id = entity_type.extract_id()) {
    namespaces.push_back(id->namespace_);
  } else if (entity_type.is_cluster()) {
    namespaces.emplace_back();
  } else {
    namespaces = default_namespaces();
  }
  RegistryEntry entry{RowSet(std::move(entity_type)), std::move(namespaces), {}};
  std::vector<TaskAction> requests;
  for (const auto& name : entry.namespaces) {
    entry.switches.push_back(new_switch(name));
    requests.push_back(watch_request(entry, entry.switches.back()));
  }
  auto row_set = entry.row_set;
  row_sets_.push_back(std::move(entry));
  send_all(std::move(requests));
  return row_set;
}

void Background::set_default_namespaces(entity::EntityType entity_type, std::vector<std::string> namespaces) {
  TLOG_INFO("setting default namespaces {}", fmt::join(namespaces, ","));
  std::optional<RowSet> refreshed;
  {
    std::lock_guard defaults_lock(default_namespaces_mutex_);
    default_namespaces_ = namespaces;
    std::lock_guard lock(row_sets_mutex_);
    const auto found = std::find_if(row_sets_.begin(), row_sets_.end(),
                                    [&](const RegistryEntry& entry) { return entry.row_set.entity_type() == entity_type; });
    if (found == row_sets_.end() || !follows_namespaces(entity_type)) return;
    auto& entry = *found;

    std::vector<TaskAction> stops;
    std::vector<FeedSwitch> kept;
    for (auto& feed : entry.switches) {
      if (contains(namespaces, feed.namespace_)) {
        kept.push_back(std::move(feed));
        continue;
      }
      TLOG_INFO("delete watcher {} ns: {}", entity_type, feed.namespace_);
      // Off before the rows go: a late event of this watch can no longer bring them back.
      feed.on->store(false);
      entry.row_set.remove_namespace(feed.namespace_);
      stops.push_back(stop_request(entity_type, feed.namespace_));
    }
    std::vector<TaskAction> starts;
    for (const auto& name : namespaces) {
      if (contains(entry.namespaces, name)) continue;
      TLOG_INFO("add watcher {} ns: {}", entity_type, name);
      kept.push_back(new_switch(name));
      starts.push_back(watch_request(entry, kept.back()));
    }
    if (!stops.empty()) refreshed = entry.row_set;
    entry.namespaces = namespaces;
    entry.switches = std::move(kept);
    std::move(starts.begin(), starts.end(), std::back_inserter(stops));
    send_all(std::move(stops));
  }
  // Outside the registry's locks: a handler may call the registry.
  if (refreshed) refreshed->reload(HandleEvent::Refresh{}, RowChange::Reload{});
}

void Background::drop_rowset_handler(entity::EntityType entity_type, const boost::uuids::uuid& handler_id) {
  std::lock_guard lock(row_sets_mutex_);
  const auto found = std::find_if(row_sets_.begin(), row_sets_.end(),
                                  [&](const RegistryEntry& entry) { return entry.row_set.entity_type() == entity_type; });
  if (found == row_sets_.end()) return;
  if (!found->row_set.drop_handler(handler_id)) return;
  std::vector<TaskAction> stops;
  for (const auto& feed : found->switches) {
    feed.on->store(false);
    stops.push_back(stop_request(entity_type, feed.namespace_));
  }
  row_sets_.erase(found);
  send_all(std::move(stops));
}

}  // namespace watcher
