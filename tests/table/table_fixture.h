#pragma once

// Rows and fakes for the table tests: objects of several kinds made from small JSON texts, a
// navigation receiver and an actions fake that record what they were given.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "app/controls/hyper_link_event.h"
#include "app/controls/table/table_actions.h"
#include "background/entity/entity.h"
#include "app/controls/table/table_rows.h"

namespace controls::table {
class Table;
}

namespace table_test {

struct ContainerSeed {
  std::string name;
  bool ready = true;
};

// A pod of the pod list with its containers running (ready or not).
entity::Entity pod(const std::string& name, const std::string& uid, std::vector<ContainerSeed> containers = {{"app"}},
                   int restarts = 0, const std::string& namespace_ = "default");
// A pod created at `created` whose one container, when `restarted` is given, came back at that
// time from a crash (its Last restart); a `warned` pod has a condition with a message (its name
// shows the warning dot).
entity::Entity pod_since(const std::string& name, const std::string& uid, std::chrono::system_clock::time_point created,
                         std::optional<std::chrono::system_clock::time_point> restarted, bool warned = false);
// A deployment whose conditions of these types hold.
entity::Entity deployment(const std::string& name, const std::string& uid, const std::vector<std::string>& conditions = {});
entity::Entity replica_set(const std::string& name, const std::string& uid);
entity::Entity daemon_set(const std::string& name, const std::string& uid);
entity::Entity cron_job(const std::string& name, const std::string& uid, bool suspended);
entity::Entity node(const std::string& name, const std::string& uid);
// The metrics of a pod with the one container `pod` gives it by default: its CPU use in
// millicores and its memory in MiB.
entity::Entity pod_metrics(const std::string& name, const std::string& namespace_, int millicores, int memory_mib);

// A uid whose text sorts with the number.
std::string uid(int number);
// A pod name that sorts with the number.
std::string pod_name(int number);

// The list value of an object's kind (PodListWithMetrics for a pod …).
entity::EntityType list_of(const entity::Entity& object);

// A row set of one kind holding the objects, listed as a watch lists them.
row_set::RowSet listed(const entity::EntityType& kind, const std::vector<entity::Entity>& objects);

// The index of the table's column named `name`.
int column_of(const controls::table::Table& table, const std::string& name);

class RecordingReceiver final : public QObject, public controls::hyper_link::ShowEntityReceiver {
 public:
  void show_entity(const controls::hyper_link::HyperLinkEvent& event) override { events.push_back(event); }
  std::vector<controls::hyper_link::HyperLinkEvent> events;
};

class RecordingActions final : public controls::table::TableActions {
 public:
  struct Call {
    std::string action;
    std::vector<std::string> names;  // of the objects it was given
    std::optional<std::string> detail;  // container or suspend flag
  };

  void scale_entity(const entity::Entity& object, QWidget*, const controls::style::Style&) override;
  void restart_entity(const entity::Entity& object, QWidget*, const controls::style::Style&) override;
  void suspend_cronjob(const entity::Entity& object, bool suspend) override;
  void trigger_cronjob(const entity::Entity& object) override;
  void terminal(const entity::Entity& object, const std::optional<std::string>& container) override;
  void delete_entity(const std::vector<entity::EntityType>& objects, QWidget*, const controls::style::Style&) override;
  void objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) override;

  std::vector<Call> calls;
};

}  // namespace table_test
