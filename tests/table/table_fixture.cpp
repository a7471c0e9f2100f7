/*
 * Builds test objects by writing small Kubernetes JSON documents with fmt, parsing them with
 * kube::Object::parse and converting each to an entity of the wanted list kind, and builds row
 * sets listed the way a watch lists them. Parse and convert failures are reported as non-fatal
 * test failures that carry the JSON text. The recording fakes append one Call per action, holding
 * the action's name, the names of the objects it got and an optional detail, so tests can compare
 * the whole sequence of calls at once.
 */
#include "table_fixture.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "app/controls/table/table.h"
#include "kube/object.h"

namespace table_test {

namespace {

using entity::EntityType;

// Each step is checked with EXPECT_TRUE, which records a failure naming the JSON text without
// stopping the test.
entity::Entity convert(const EntityType& kind, const std::string& json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value()) << json;
  auto converted = kind.convert(object->value());
  EXPECT_TRUE(converted.has_value()) << json;
  return std::move(*converted);
}

// The metadata member without surrounding braces, for splicing into an object. Doubled braces in
// the format string are fmt's escaped literal braces, so the output holds single ones.
std::string meta(const std::string& name, const std::string& uid, const std::string& namespace_) {
  return fmt::format(R"("metadata":{{"name":"{}","namespace":"{}","uid":"{}","creationTimestamp":"2026-01-01T00:00:00Z"}})",
                     name, namespace_, uid);
}

std::string name_of(const entity::Entity& object) {
  return std::string(object.metadata().name().value_or(std::string_view{}));
}

std::vector<std::string> names_of(const std::vector<EntityType>& objects) {
  std::vector<std::string> names;
  // An object whose id cannot be extracted is listed as "?", which keeps one name per object.
  for (const auto& object : objects) names.push_back(object.extract_id() ? object.extract_id()->name : "?");
  return names;
}

}  // namespace

// The number is zero-padded to twelve digits at the end of the uid, so text order follows numeric
// order: uid(4) ends in 000000000004 and sorts before uid(10), which ends in 000000000010.
std::string uid(int number) { return fmt::format("00000000-0000-4000-8000-{:012d}", number); }

// pod_name(12) is "pod-000012"; the six-digit padding keeps text order and number order the same
// up to 999999.
std::string pod_name(int number) { return fmt::format("pod-{:06}", number); }

entity::Entity pod(const std::string& name, const std::string& uid_text, std::vector<ContainerSeed> containers,
                   int restarts, const std::string& namespace_) {
  std::string specs;
  std::string statuses;
  // A comma goes before every container but the first, in both arrays, so specs and statuses stay
  // parallel; an empty list leaves both arrays empty.
  for (const auto& container : containers) {
    if (!specs.empty()) {
      specs += ',';
      statuses += ',';
    }
    specs += fmt::format(R"({{"name":"{}","image":"registry.local/{}:1.0"}})", container.name, container.name);
    // Every container gets the same restartCount, the pod's `restarts`, and its ready flag written
    // as a JSON boolean.
    statuses += fmt::format(
        R"({{"name":"{}","ready":{},"restartCount":{},"state":{{"running":{{"startedAt":"2026-01-01T00:00:05Z"}}}}}})",
        container.name, container.ready ? "true" : "false", restarts);
  }
  return convert(EntityType::PodListWithMetrics{},
                 fmt::format(R"({{"apiVersion":"v1","kind":"Pod",{},"spec":{{"nodeName":"node-a","containers":[{}]}},)"
                             R"("status":{{"phase":"Running","podIP":"10.0.0.{}","containerStatuses":[{}]}}}})",
                             meta(name, uid_text, namespace_), specs, restarts % 250, statuses));
}

entity::Entity pod_since(const std::string& name, const std::string& uid_text,
                         std::chrono::system_clock::time_point created,
                         std::optional<std::chrono::system_clock::time_point> restarted, bool warned) {
  // Flooring to whole seconds keeps any fractional part out of the timestamp the format prints.
  const auto stamp = [](std::chrono::system_clock::time_point time) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::floor<std::chrono::seconds>(time));
  };
  // The optional fragments end in their own comma and are empty when absent, so the surrounding
  // JSON stays valid either way.
  const std::string last_state =
      restarted ? fmt::format(R"("lastState":{{"terminated":{{"exitCode":1,"finishedAt":"{}"}}}},)", stamp(*restarted))
                : std::string();
  const std::string conditions =
      warned ? R"("conditions":[{"type":"Ready","status":"False","reason":"ContainersNotReady","message":"not ready"}],)"
             : std::string();
  // A restarted container gets restartCount 1 and runs from the restart time. Otherwise it has
  // restartCount 0 and runs from its creation.
  return convert(
      EntityType::PodListWithMetrics{},
      fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"default","uid":"{}",)"
                  R"("creationTimestamp":"{}"}},"spec":{{"nodeName":"node-a","containers":[{{"name":"app"}}]}},)"
                  R"("status":{{"phase":"Running","podIP":"10.0.0.1",{}"containerStatuses":[{{"name":"app","ready":true,)"
                  R"("restartCount":{},{}"state":{{"running":{{"startedAt":"{}"}}}}}}]}}}})",
                  name, uid_text, stamp(created), conditions, restarted ? 1 : 0, last_state,
                  stamp(restarted.value_or(created))));
}

entity::Entity deployment(const std::string& name, const std::string& uid_text,
                          const std::vector<std::string>& conditions) {
  std::string held;
  for (const auto& type : conditions) {
    // The separator is empty only for the first entry. {"Available","Progressing"} yields two
    // condition objects joined by one comma, and no types give an empty conditions array.
    held += fmt::format(R"({}{{"type":"{}","status":"True"}})", held.empty() ? "" : ",", type);
  }
  return convert(EntityType::DeploymentList{},
                 fmt::format(R"({{"apiVersion":"apps/v1","kind":"Deployment",{},"spec":{{"replicas":2,)"
                             R"("selector":{{"matchLabels":{{"app":"{}"}}}}}},"status":{{"replicas":2,"conditions":[{}]}}}})",
                             meta(name, uid_text, "default"), name, held));
}

entity::Entity replica_set(const std::string& name, const std::string& uid_text) {
  return convert(EntityType::ReplicaSetList{},
                 fmt::format(R"({{"apiVersion":"apps/v1","kind":"ReplicaSet",{},"spec":{{"replicas":2,)"
                             R"("selector":{{"matchLabels":{{"app":"{}"}}}}}},"status":{{"replicas":2}}}})",
                             meta(name, uid_text, "default"), name));
}

entity::Entity daemon_set(const std::string& name, const std::string& uid_text) {
  return convert(EntityType::DaemonSetList{},
                 fmt::format(R"({{"apiVersion":"apps/v1","kind":"DaemonSet",{},)"
                             R"("spec":{{"selector":{{"matchLabels":{{"app":"{}"}}}}}},"status":{{}}}})",
                             meta(name, uid_text, "default"), name));
}

entity::Entity cron_job(const std::string& name, const std::string& uid_text, bool suspended) {
  return convert(EntityType::CronJobList{},
                 fmt::format(R"({{"apiVersion":"batch/v1","kind":"CronJob",{},)"
                             R"("spec":{{"schedule":"*/5 * * * *","suspend":{},"jobTemplate":{{}}}},"status":{{}}}})",
                             meta(name, uid_text, "default"), suspended ? "true" : "false"));
}

entity::Entity node(const std::string& name, const std::string& uid_text) {
  return convert(EntityType::NodeListWithMetrics{},
                 fmt::format(R"({{"apiVersion":"v1","kind":"Node","metadata":{{"name":"{}","uid":"{}",)"
                             R"("creationTimestamp":"2026-01-01T00:00:00Z"}},)"
                             R"("status":{{"conditions":[{{"type":"Ready","status":"True"}}]}}}})",
                             name, uid_text));
}

entity::Entity pod_metrics(const std::string& name, const std::string& namespace_, int millicores, int memory_mib) {
  return convert(EntityType::PodListMetric{},
                 fmt::format(R"({{"apiVersion":"metrics.k8s.io/v1beta1","kind":"PodMetrics",)"
                             R"("metadata":{{"name":"{}","namespace":"{}"}},"timestamp":"2026-01-01T00:00:00Z","window":"15s",)"
                             R"("containers":[{{"name":"app","usage":{{"cpu":"{}m","memory":"{}Mi"}}}}]}})",
                             name, namespace_, millicores, memory_mib));
}

entity::EntityType list_of(const entity::Entity& object) {
  // Only deployments, replica sets, daemon sets, cron jobs and nodes are told apart; any other
  // object, pods included, maps to PodListWithMetrics.
  if (object.is<entity::Entity::DeploymentList>()) return EntityType::DeploymentList{};
  if (object.is<entity::Entity::ReplicaSetList>()) return EntityType::ReplicaSetList{};
  if (object.is<entity::Entity::DaemonSetList>()) return EntityType::DaemonSetList{};
  if (object.is<entity::Entity::CronJobList>()) return EntityType::CronJobList{};
  if (object.is<entity::Entity::NodeListWithMetrics>()) return EntityType::NodeListWithMetrics{};
  return EntityType::PodListWithMetrics{};
}

row_set::RowSet listed(const entity::EntityType& kind, const std::vector<entity::Entity>& objects) {
  // The listing events come in the order InitStart, one InitApply per object, then InitDone, each
  // naming the same kind as the row set.
  row_set::RowSet rows(kind);
  rows.handle(row_set::HandleEvent::InitStart{kind});
  for (const auto& object : objects) rows.handle(row_set::HandleEvent::InitApply{object});
  rows.handle(row_set::HandleEvent::InitDone{kind});
  return rows;
}

int column_of(const controls::table::Table& table, const std::string& name) {
  const auto& columns = table.table_model().columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  // With no column of that name, the test gets a failure and column 0, so it goes on rather than
  // aborting.
  ADD_FAILURE() << name;
  return 0;
}

void RecordingActions::scale_entity(const entity::Entity& object, QWidget*, const controls::style::Style&) {
  // Each recorder appends one Call; an action on a single object puts that object's name alone in
  // `names`, with no detail.
  calls.push_back({"scale", {name_of(object)}, std::nullopt});
}

void RecordingActions::restart_entity(const entity::Entity& object, QWidget*, const controls::style::Style&) {
  calls.push_back({"restart", {name_of(object)}, std::nullopt});
}

void RecordingActions::suspend_cronjob(const entity::Entity& object, bool suspend) {
  // The suspend flag is kept in `detail` as the text "true" or "false".
  calls.push_back({"suspend", {name_of(object)}, suspend ? "true" : "false"});
}

void RecordingActions::trigger_cronjob(const entity::Entity& object) {
  calls.push_back({"trigger", {name_of(object)}, std::nullopt});
}

void RecordingActions::terminal(const entity::Entity& object, const std::optional<std::string>& container) {
  calls.push_back({"terminal", {name_of(object)}, container});
}

void RecordingActions::delete_entity(const std::vector<entity::EntityType>& objects, QWidget*,
                                     const controls::style::Style&) {
  calls.push_back({"delete", names_of(objects), std::nullopt});
}

void RecordingActions::objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) {
  // The action that found the objects gone goes into `detail`.
  calls.push_back({"gone", names_of(objects), std::string(action)});
}

}  // namespace table_test
