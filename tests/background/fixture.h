#pragma once

// A Background on the test API server, with the pumped main thread in place of the event
// loop, notifications and log lines captured, and a view that mirrors a row set.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <variant>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <fmt/format.h>

#include "api_server/api_server.h"
#include "background/common/main_thread.h"
#include "background/common/pumped_main_thread.h"
#include "background/watcher/background.h"
#include "kube/object.h"
#include "log/log.h"

namespace background_tests {

using namespace std::chrono_literals;

// Log lines of one target, captured at INFO.
class LogCapture {
 public:
  LogCapture()
      : scope_(logging::Settings{logging::LevelFilter::Info, false, [this](std::string_view line) {
                                   std::lock_guard lock(mutex_);
                                   lines_.emplace_back(line);
                                 }}) {}

  // The messages of lines whose target is `target`, in order.
  std::vector<std::string> messages(std::string_view target = "background::watcher::background") const {
    const std::string marker = std::string(target) + ": ";
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
      const auto at = line.find(marker);
      if (at != std::string::npos) out.push_back(line.substr(at + marker.size()));
    }
    return out;
  }
  std::size_t count(std::string_view message) const {
    std::size_t n = 0;
    for (const auto& m : messages()) n += m == message ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  logging::ScopedDefault scope_;
};

// Test timings: quick retries and a short metrics round.
inline watcher::Timings quick_timings() {
  watcher::Timings timings;
  timings.initial_backoff = 50ms;
  timings.max_backoff = 200ms;
  timings.metrics_period = 300ms;
  return timings;
}

class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_shared<common::PumpedMainThread>();
    common::install_main_thread(main_);
    server_ = test_api::ApiServer::start();
  }
  void TearDown() override {
    background_.reset();
    main_->pump();
    common::install_main_thread(nullptr);
  }

  context::Context context_of(std::string name = "tirzo-test-cert") const {
    return context::Context{name, "tirzo-test", name, server_->kubeconfig_path().string()};
  }

  // A running backend whose notifications land in `notes_` (on the main thread, as a window's).
  watcher::Background& start(watcher::Timings timings = quick_timings()) {
    auto created = watcher::Background::create(context_of(), timings);
    if (!created) throw std::runtime_error(created.error().debug_text());
    background_ = std::move(*created);
    background_->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
        [this](const boost::uuids::uuid& id, const watcher::TaskResult& result) {
          common::run_on_main([this, id, result] {
            if (const auto* error = result.get_if<watcher::TaskResult::Error>()) {
              notes_.push_back(error->title + ": " + error->message);
              streaks_.push_back(error->streak);
            }
            EXPECT_EQ(id, background_->id);
          });
        }));
    return *background_;
  }

  bool pump_until(const std::function<bool()>& predicate, std::chrono::milliseconds limit = 20s) {
    return main_->pump_until(predicate, limit);
  }

  // "namespace/name" of the rows, sorted, once the row set is listed and they are `expected`; as
  // they are when the deadline passed otherwise, nothing when it was never listed. A table taken
  // again may have been listed long before and still wait for the watch to bring the latest
  // changes, so a test waits for the rows it asserts, never reads them once it is listed.
  std::optional<std::vector<std::string>> rows_when(const watcher::RowSet& rows,
                                                    const std::vector<std::string>& expected,
                                                    std::chrono::milliseconds limit = 20s) {
    std::optional<std::vector<std::string>> names;
    pump_until(
        [&] {
          names = listed_names(rows);
          return names == expected;
        },
        limit);
    return names;
  }

  static std::optional<std::vector<std::string>> listed_names(const watcher::RowSet& rows) {
    const auto locked = rows.lock_rows();
    if (!locked->listed()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& row : locked->get_rows()) names.push_back(row.meta.namespace_.value_or("") + "/" + row.meta.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::shared_ptr<common::PumpedMainThread> main_;
  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
  std::vector<std::string> notes_;  // main thread only
  std::vector<std::uint64_t> streaks_;  // of each note
};

inline std::string pod_json(std::string_view namespace_, std::string_view name, std::string_view phase) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"{}"}},)"
      R"("spec":{{"nodeName":"node-1","containers":[{{"name":"app","image":"nginx"}}]}},)"
      R"("status":{{"phase":"{}"}}}})",
      name, namespace_, phase);
}

inline std::string pods_path(std::string_view namespace_, std::string_view name = {}) {
  std::string path = fmt::format("/api/v1/namespaces/{}/pods", namespace_);
  if (!name.empty()) path += fmt::format("/{}", name);
  return path;
}

inline std::string namespace_json(std::string_view name) {
  return fmt::format(R"({{"apiVersion":"v1","kind":"Namespace","metadata":{{"name":"{}"}}}})", name);
}

// A list view over a row set: it applies every change to its own copy of the rows, on the
// main thread, as a table does. Each row is "namespace/name status".
class MirrorView {
 public:
  explicit MirrorView(watcher::RowSet rows) : rows_(std::move(rows)), id_(boost::uuids::random_generator()()) {
    auto self = state_;
    auto rows_copy = rows_;
    rows_.add_handler(watcher::RowSet::Handler{
        std::make_shared<const std::function<void(const watcher::HandleEvent&, const watcher::RowChange&)>>(
            [self, rows_copy](const watcher::HandleEvent&, const watcher::RowChange& change) {
              common::run_on_main([self, rows_copy, change] { self->apply(rows_copy, change); });
            }),
        id_});
  }
  // The handler holds the row set, so the view must take it out again.
  ~MirrorView() { rows_.drop_handler(id_); }
  MirrorView(const MirrorView&) = delete;
  MirrorView& operator=(const MirrorView&) = delete;

  const boost::uuids::uuid& id() const { return id_; }
  const std::vector<std::string>& rows() const { return state_->copy; }
  int changes() const { return state_->changes; }
  // The rows as the row set holds them now.
  std::vector<std::string> current() const {
    std::vector<std::string> out;
    for (const auto& row : rows_.lock_rows()->get_rows()) out.push_back(text(row));
    return out;
  }

  static std::string text(const row_set::RowData& row) {
    std::string status = "?";
    const auto columns = row.cells.size();
    if (columns > 0) status = row.cells.back().val();  // the pod table's last column is its status
    return row.meta.namespace_.value_or("") + "/" + row.meta.name + " " + status;
  }

 private:
  struct State {
    std::vector<std::string> copy;
    int changes = 0;

    void apply(const watcher::RowSet& rows, const watcher::RowChange& change) {
      ++changes;
      const auto locked = rows.lock_rows();
      auto at = [&](std::size_t pos) {
        const auto row = locked->get_rows_by_index(pos);
        return row ? text(*row) : std::string("<missing>");
      };
      std::visit(
          [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, watcher::RowChange::Inserted>) {
              copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(std::min(c.pos, copy.size())), at(c.pos));
            } else if constexpr (std::is_same_v<C, watcher::RowChange::Updated>) {
              if (c.from < copy.size()) copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(c.from));
              copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(std::min(c.pos, copy.size())), at(c.pos));
            } else if constexpr (std::is_same_v<C, watcher::RowChange::Deleted>) {
              if (c.pos < copy.size()) copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(c.pos));
            } else if constexpr (std::is_same_v<C, watcher::RowChange::Reload>) {
              copy.clear();
              for (std::size_t i = 0; i < locked->size(); ++i) copy.push_back(at(i));
            }
          },
          change.value);
    }
  };

  watcher::RowSet rows_;
  boost::uuids::uuid id_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace background_tests

namespace background_tests {

// The rows a pod table must show for the server's pods of these namespaces, sorted.
inline std::vector<std::string> server_rows(const test_api::ApiServer& server,
                                            std::initializer_list<std::string_view> namespaces) {
  const entity::EntityType kind = entity::EntityType::PodListWithMetrics{};
  std::vector<std::string> rows;
  for (const auto namespace_ : namespaces) {
    for (const auto& json : server.list(pods_path(namespace_))) {
      auto object = kube::Object::parse(json);
      if (!object) continue;
      auto converted = kind.convert(object->value());
      if (converted) rows.push_back(MirrorView::text(row_set::RowData::from(*converted)));
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

inline std::vector<std::string> sorted(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace background_tests
