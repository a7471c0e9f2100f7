#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>

#include "api_server/api_error.h"
#include "api_server/resource_types.h"
#include "api_server/selectors.h"
#include "api_server/time_text.h"

namespace test_api {

using Text = std::shared_ptr<const std::string>;

// A queue filled by the store under its lock and drained by one stream on the server's
// thread; `wake` tells the stream that something arrived.
template <class T>
class Mailbox {
 public:
  void push(T item) {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      items_.push_back(std::move(item));
      wake = wake_;
    }
    if (wake) wake();
  }
  void close() {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      wake = wake_;
    }
    if (wake) wake();
  }
  std::deque<T> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }
  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_ && items_.empty();
  }
  void set_wake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
  bool closed_ = false;
  std::function<void()> wake_;
};

struct WatchEvent {
  std::string type;  // ADDED, MODIFIED, DELETED
  Text object;
};

struct LogLine {
  std::chrono::system_clock::time_point time;
  std::string text;
};

// Which objects a list or watch sees.
struct Filter {
  std::string ns;  // empty: every namespace
  LabelSelector labels;
  FieldSelector fields;
};

struct Watch {
  Filter filter;
  Mailbox<WatchEvent> events;

  // Ends the stream after an ERROR event carrying `status`.
  void end_with(Text status) {
    events.push({"ERROR", std::move(status)});
    events.close();
  }
};

// The objects of the cluster, their history for watches, and container logs. Thread-safe.
class Store {
 public:
  Store();

  TypePtr resolve(std::string_view group, std::string_view version, std::string_view plural) const;
  TypePtr resolve_kind(std::string_view api_version, std::string_view kind) const;
  std::string api_versions_json(std::string_view server_address) const;
  std::string group_list_json() const;
  std::optional<std::string> group_json(std::string_view group) const;
  std::optional<std::string> resource_list_json(std::string_view group, std::string_view version) const;
  std::string openapi_v2_json() const;
  std::string openapi_v3_index() const;
  std::optional<std::string> openapi_v3_document(std::string_view group, std::string_view version) const;

  // Computes the new object from the current one (null when there is none), then stamps uid,
  // resourceVersion, creationTimestamp and generation and tells the watchers.
  using Mutation = std::function<std::expected<boost::json::object, ApiError>(const boost::json::object* current)>;
  enum class Mode { Create, Update, Upsert };
  struct Written {
    Text json;
    bool created = false;
  };
  std::expected<Written, ApiError> write(const TypePtr& type, const std::string& ns, const std::string& name, Mode mode,
                                         const Mutation& mutate);

  struct Preconditions {
    std::string uid;
    std::string resource_version;
  };
  enum class Propagation { Orphan, Background, Foreground };
  struct DeleteOptions {
    Preconditions preconditions;
    std::optional<std::int64_t> grace_period_seconds;
    std::optional<Propagation> propagation;  // the kind's default when absent
  };
  // What kube-apiserver does when the request names no policy: orphan for batch/v1 Jobs and
  // v1 ReplicationControllers (the registry's DefaultGarbageCollectionPolicy), else background.
  static Propagation default_propagation(const ResourceType& type);
  // Objects with finalizers get a deletionTimestamp instead, and so does a scheduled, running pod
  // deleted with a grace period: it goes when the period ends. Deleting a namespace deletes its
  // objects, deleting a definition its custom resources; the owner's dependents are orphaned or
  // deleted as the propagation says.
  std::expected<Text, ApiError> remove(const TypePtr& type, const std::string& ns, const std::string& name,
                                       const DeleteOptions& options);
  // The kubelet's part of a graceful deletion: pods whose grace period has ended by `now` go.
  void remove_terminated(Clock::time_point now);
  // When the next grace period ends.
  std::optional<Clock::time_point> next_termination() const;
  // Called, without the store's lock, when a grace period starts or is shortened.
  void set_termination_wake(std::function<void()> wake);
  std::expected<Text, ApiError> get(const TypePtr& type, const std::string& ns, const std::string& name) const;

  struct ListResult {
    std::uint64_t resource_version = 0;
    std::vector<Text> items;
    std::string next;  // continue token
    std::optional<std::uint64_t> remaining;
  };
  std::expected<ListResult, ApiError> list(const TypePtr& type, const Filter& filter, std::size_t limit,
                                           std::string_view continue_token) const;

  // Events after `from` (one ERROR event with a 410 Status when they are no longer known);
  // without `from`, ADDED events for the current objects first.
  std::shared_ptr<Watch> watch(const TypePtr& type, Filter filter, std::optional<std::uint64_t> from);
  // Ends every watch; with `error`, after an ERROR event carrying that Status.
  void close_watches(Text error = nullptr);
  int open_watches() const;
  // The watch streams note each bookmark they write; the highest version one carried.
  void note_bookmark(std::uint64_t resource_version);
  std::uint64_t bookmarked_version() const;
  std::uint64_t resource_version() const;
  void expire_resource_versions();

  void append_log(const std::string& ns, const std::string& pod, const std::string& container, LogLine line);
  struct Logs {
    std::vector<LogLine> lines;
    std::shared_ptr<Mailbox<LogLine>> follower;  // set when following
  };
  Logs logs(const std::string& ns, const std::string& pod, const std::string& container, bool follow);

  // The object's own key within its collection.
  static std::string key_of(const std::string& ns, const std::string& name) { return ns + "/" + name; }

 private:
  // What selectors look at, shared by an object and its history entries.
  struct Index {
    std::string ns;
    std::string uid;
    std::vector<std::string> owners;  // uids of its ownerReferences
    Pairs labels;
    Pairs fields;
  };
  using IndexPtr = std::shared_ptr<const Index>;
  struct Stored {
    Text json;
    std::uint64_t rv = 0;
    IndexPtr index;
  };
  struct HistoryEntry {
    std::uint64_t rv;
    std::string type;
    Text json;
    IndexPtr now;
    IndexPtr old;  // null for ADDED and DELETED
  };
  struct Collection {
    TypePtr type;
    std::map<std::string, Stored> objects;
    std::deque<HistoryEntry> history;
    std::uint64_t compacted = 0;  // events up to here are forgotten
    std::vector<std::weak_ptr<Watch>> watches;
  };

  Collection& collection(const TypePtr& type);
  Stored index(const TypePtr& type, const boost::json::object& object, Text json) const;
  void record(Collection& c, std::string type, const Stored& now, const Stored* old);
  std::expected<Text, ApiError> remove_locked(const TypePtr& type, const std::string& ns, const std::string& name,
                                              const DeleteOptions& options);
  // Stores the changed object and tells the watchers (MODIFIED).
  Text rewrite_locked(const TypePtr& type, Collection& c, std::map<std::string, Stored>::iterator it,
                      boost::json::object object);
  // The pod left Terminating, or nothing when it goes now. `object` is the stored pod, parsed;
  // it is left as it is when the pod goes now.
  std::optional<Text> terminate_pod_locked(const TypePtr& type, Collection& c,
                                           std::map<std::string, Stored>::iterator it, boost::json::object& object,
                                           std::optional<std::int64_t> grace_period_seconds);
  // The garbage collector's part: the dependents of a deleted owner lose their reference to it
  // (orphan) or are deleted in the background, unless another owner still exists.
  void collect_dependents_locked(const Index& owner, Propagation propagation);
  void track_locked(const Index* before, const Index* after);
  void erase_locked(const TypePtr& type, Collection& c, std::map<std::string, Stored>::iterator it,
                    Text final_json);
  void close_logs_locked(const std::string& ns, const std::string& pod);

  mutable std::mutex mutex_;
  ResourceTypes types_;
  std::unordered_map<std::string, Collection> collections_;
  std::uint64_t rv_ = 1;
  std::uint64_t bookmarked_ = 0;
  struct ContainerLog {
    std::deque<LogLine> lines;
    std::vector<std::weak_ptr<Mailbox<LogLine>>> followers;
  };
  std::map<std::string, ContainerLog> logs_;
  // How many stored objects have each uid, and how many name each uid as their owner.
  std::unordered_map<std::string, std::size_t> uids_;
  std::unordered_map<std::string, std::size_t> owned_;
  struct Termination {
    TypePtr type;
    std::string ns;
    std::string name;
    std::string uid;
    Clock::time_point due;
  };
  std::vector<Termination> terminations_;
  bool terminations_changed_ = false;
  std::function<void()> termination_wake_;
};

}  // namespace test_api
