/*
 * Builds the meta.k8s.io/v1 Table returned for a list asked for as=Table: column definitions, then
 * one row of cells per stored object. Pods, nodes, namespaces and apps deployments have their own
 * columns, and any other type gets Name and Age; columns_of and cells_of must agree on the count
 * and order for each type. Cells are read from the JSON through small path helpers that fall back
 * when a field is missing or of another kind, and every age in a table is measured from one `now`.
 * A row may carry the whole object, only its metadata as PartialObjectMetadata, or nothing.
 */
#include "api_server/tables.h"

#include <boost/json.hpp>

#include "api_server/json_text.h"
#include "api_server/time_text.h"

namespace test_api {
namespace json = boost::json;
namespace {

struct Column {
  const char* name;
  const char* type;
  const char* format;
  // A format of "name" marks the name column; the other columns leave it empty.
  int priority;
};

// Returns null when any step is missing or is not an object; an empty path returns `v` itself.
const json::value* at(const json::value& v, std::initializer_list<std::string_view> path) {
  const json::value* node = &v;
  for (auto key : path) {
    if (!node->is_object()) return nullptr;
    auto it = node->get_object().find(key);
    if (it == node->get_object().end()) return nullptr;
    node = &it->value();
  }
  return node;
}

// The fallback also comes back when the value is there but is not a string.
std::string text(const json::value& v, std::initializer_list<std::string_view> path, std::string fallback = "") {
  const json::value* found = at(v, path);
  return found != nullptr && found->is_string() ? std::string(found->get_string()) : fallback;
}

// Only int64 values count; a missing field, a uint64 or a double gives 0.
std::int64_t number(const json::value& v, std::initializer_list<std::string_view> path) {
  const json::value* found = at(v, path);
  return found != nullptr && found->is_int64() ? found->get_int64() : 0;
}

const json::array& list(const json::value& v, std::initializer_list<std::string_view> path) {
  // Callers can iterate the result without a null check: a missing or non-array field gives this
  // shared empty array.
  static const json::array empty;
  const json::value* found = at(v, path);
  return found != nullptr && found->is_array() ? found->get_array() : empty;
}

// A missing or unparsable creationTimestamp shows "<unknown>".
std::string age(const json::value& object, Clock::time_point now) {
  auto created = parse_rfc3339(text(object, {"metadata", "creationTimestamp"}));
  return created ? human_duration(now - *created) : "<unknown>";
}

json::array pod_cells(const json::value& pod, Clock::time_point now) {
  const auto& spec_containers = list(pod, {"spec", "containers"});
  const auto& init_specs = list(pod, {"spec", "initContainers"});
  std::int64_t restarts = 0;
  int ready = 0;
  // The reason starts as the phase, and a non-empty status.reason replaces it.
  std::string reason = text(pod, {"status", "phase"});
  if (!text(pod, {"status", "reason"}).empty()) reason = text(pod, {"status", "reason"});
  std::optional<Clock::time_point> last_restart;
  // Adds each container's restartCount and keeps the latest lastState.terminated.finishedAt seen.
  auto note_restart = [&](const json::value& status) {
    restarts += number(status, {"restartCount"});
    if (auto t = parse_rfc3339(text(status, {"lastState", "terminated", "finishedAt"}))) {
      if (!last_restart || *t > *last_restart) last_restart = t;
    }
  };
  bool initializing = false;
  const auto& init_statuses = list(pod, {"status", "initContainerStatuses"});
  // Init containers are checked in order; one terminated with exit code 0 is done. The first that
  // is not done sets the reason and stops the walk: a terminated "Error" gives "Init:Error",
  // signal 9 with no reason "Init:Signal:9", waiting "CrashLoopBackOff" "Init:CrashLoopBackOff",
  // and one still running at index 1 of 3 "Init:1/3".
  for (std::size_t i = 0; i < init_statuses.size(); ++i) {
    const auto& s = init_statuses[i];
    note_restart(s);
    const json::value* terminated = at(s, {"state", "terminated"});
    if (terminated != nullptr && number(*terminated, {"exitCode"}) == 0) continue;
    initializing = true;
    if (terminated != nullptr) {
      const std::string r = text(*terminated, {"reason"});
      reason = !r.empty() ? "Init:" + r
               : number(*terminated, {"signal"}) != 0
                   ? "Init:Signal:" + std::to_string(number(*terminated, {"signal"}))
                   : "Init:ExitCode:" + std::to_string(number(*terminated, {"exitCode"}));
    } else if (const std::string w = text(s, {"state", "waiting", "reason"}); !w.empty() && w != "PodInitializing") {
      reason = "Init:" + w;
    } else {
      reason = "Init:" + std::to_string(i) + "/" + std::to_string(init_specs.size());
    }
    break;
  }
  // Once every init container is done, only the app containers' restarts are counted, so the init
  // totals are dropped.
  if (!initializing) {
    restarts = 0;
    last_restart.reset();
    bool running = false;
    const auto& statuses = list(pod, {"status", "containerStatuses"});
    // Walking in reverse lets the first container in the list, handled last, set the reason.
    for (auto it = statuses.rbegin(); it != statuses.rend(); ++it) {
      const auto& s = *it;
      note_restart(s);
      const json::value* terminated = at(s, {"state", "terminated"});
      if (const std::string w = text(s, {"state", "waiting", "reason"}); !w.empty()) {
        reason = w;
      } else if (terminated != nullptr && !text(*terminated, {"reason"}).empty()) {
        reason = text(*terminated, {"reason"});
      } else if (terminated != nullptr) {
        reason = number(*terminated, {"signal"}) != 0 ? "Signal:" + std::to_string(number(*terminated, {"signal"}))
                                                       : "ExitCode:" + std::to_string(number(*terminated, {"exitCode"}));
      } else if (const json::value* r = at(s, {"ready"}); r != nullptr && r->is_bool() && r->get_bool() &&
                                                         at(s, {"state", "running"}) != nullptr) {
        running = true;
        ++ready;
      }
    }
    // `running` only becomes true for a container that is ready and running, so a Completed
    // container beside such a one shows "Running".
    if (reason == "Completed" && running) reason = "Running";
  }
  // A deletionTimestamp overrides every reason above; with status.reason NodeLost the pod shows
  // "Unknown".
  if (at(pod, {"metadata", "deletionTimestamp"}) != nullptr) {
    reason = text(pod, {"status", "reason"}) == "NodeLost" ? "Unknown" : "Terminating";
  }
  json::value restart_cell = restarts;
  // The cell stays a number unless there are restarts and a finish time, when it becomes the count
  // followed by the time since the latest finish.
  if (restarts > 0 && last_restart) {
    restart_cell = std::to_string(restarts) + " (" + human_duration(now - *last_restart) + " ago)";
  }
  auto or_none = [](std::string s) { return s.empty() ? std::string("<none>") : s; };
  return json::array{text(pod, {"metadata", "name"}),
                     std::to_string(ready) + "/" + std::to_string(spec_containers.size()),
                     reason,
                     restart_cell,
                     age(pod, now),
                     or_none(text(pod, {"status", "podIP"})),
                     or_none(text(pod, {"spec", "nodeName"})),
                     or_none(text(pod, {"status", "nominatedNodeName"})),
                     "<none>"};
}

json::array node_cells(const json::value& node, Clock::time_point now) {
  std::string status = "Unknown";
  // The last Ready condition wins; with none, the status stays "Unknown".
  for (const auto& c : list(node, {"status", "conditions"})) {
    if (text(c, {"type"}) == "Ready") status = text(c, {"status"}) == "True" ? "Ready" : "NotReady";
  }
  // An unschedulable node shows, for example, "Ready,SchedulingDisabled".
  if (const json::value* u = at(node, {"spec", "unschedulable"}); u != nullptr && u->is_bool() && u->get_bool()) {
    status += ",SchedulingDisabled";
  }
  std::string roles;
  if (const json::value* labels = at(node, {"metadata", "labels"}); labels != nullptr && labels->is_object()) {
    for (const auto& [key, value] : labels->get_object()) {
      constexpr std::string_view prefix = "node-role.kubernetes.io/";
      // Roles come from the label keys alone: "node-role.kubernetes.io/control-plane" gives
      // "control-plane", and the values are ignored.
      if (!key.starts_with(prefix)) continue;
      roles += (roles.empty() ? "" : ",") + std::string(key.substr(prefix.size()));
    }
  }
  std::string internal_ip = "<none>", external_ip = "<none>";
  for (const auto& a : list(node, {"status", "addresses"})) {
    if (text(a, {"type"}) == "InternalIP") internal_ip = text(a, {"address"});
    if (text(a, {"type"}) == "ExternalIP") external_ip = text(a, {"address"});
  }
  // The kubelet version has no fallback and shows empty when missing, unlike the other nodeInfo
  // cells.
  return json::array{text(node, {"metadata", "name"}),
                     status,
                     roles.empty() ? "<none>" : roles,
                     age(node, now),
                     text(node, {"status", "nodeInfo", "kubeletVersion"}),
                     internal_ip,
                     external_ip,
                     text(node, {"status", "nodeInfo", "osImage"}, "<unknown>"),
                     text(node, {"status", "nodeInfo", "kernelVersion"}, "<unknown>"),
                     text(node, {"status", "nodeInfo", "containerRuntimeVersion"}, "<unknown>")};
}

json::array deployment_cells(const json::value& d, Clock::time_point now) {
  const json::value* replicas = at(d, {"spec", "replicas"});
  // A missing or non-integer spec.replicas counts as 1, so Ready reads e.g. "0/1" for a fresh
  // deployment.
  const std::int64_t desired = replicas != nullptr && replicas->is_int64() ? replicas->get_int64() : 1;
  std::string containers, images;
  for (const auto& c : list(d, {"spec", "template", "spec", "containers"})) {
    containers += (containers.empty() ? "" : ",") + text(c, {"name"});
    images += (images.empty() ? "" : ",") + text(c, {"image"});
  }
  std::string selector;
  if (const json::value* labels = at(d, {"spec", "selector", "matchLabels"}); labels != nullptr && labels->is_object()) {
    // Only matchLabels is shown, in the object's own member order; a non-string value gives an
    // empty value after '='.
    for (const auto& [key, value] : labels->get_object()) {
      selector += (selector.empty() ? "" : ",") + std::string(key) + "=" +
                  (value.is_string() ? std::string(value.get_string()) : std::string());
    }
  }
  return json::array{text(d, {"metadata", "name"}),
                     std::to_string(number(d, {"status", "readyReplicas"})) + "/" + std::to_string(desired),
                     number(d, {"status", "updatedReplicas"}),
                     number(d, {"status", "availableReplicas"}),
                     age(d, now),
                     containers,
                     images,
                     selector.empty() ? "<none>" : selector};
}

std::vector<Column> columns_of(const ResourceType& type) {
  const bool core = type.group.empty();
  if (core && type.plural == "pods") {
    return {{"Name", "string", "name", 0},   {"Ready", "string", "", 0},          {"Status", "string", "", 0},
            {"Restarts", "string", "", 0},   {"Age", "string", "", 0},            {"IP", "string", "", 1},
            {"Node", "string", "", 1},       {"Nominated Node", "string", "", 1}, {"Readiness Gates", "string", "", 1}};
  }
  if (core && type.plural == "nodes") {
    return {{"Name", "string", "name", 0},         {"Status", "string", "", 0},         {"Roles", "string", "", 0},
            {"Age", "string", "", 0},              {"Version", "string", "", 0},        {"Internal-IP", "string", "", 1},
            {"External-IP", "string", "", 1},      {"OS-Image", "string", "", 1},       {"Kernel-Version", "string", "", 1},
            {"Container-Runtime", "string", "", 1}};
  }
  if (core && type.plural == "namespaces") {
    return {{"Name", "string", "name", 0}, {"Status", "string", "", 0}, {"Age", "string", "", 0}};
  }
  if (type.group == "apps" && type.plural == "deployments") {
    return {{"Name", "string", "name", 0},     {"Ready", "string", "", 0},      {"Up-to-date", "integer", "", 0},
            {"Available", "integer", "", 0},   {"Age", "string", "", 0},        {"Containers", "string", "", 1},
            {"Images", "string", "", 1},       {"Selector", "string", "", 1}};
  }
  // Any type without its own columns gets Name and Age, matching the last case of cells_of.
  return {{"Name", "string", "name", 0}, {"Age", "string", "", 0}};
}

json::array cells_of(const ResourceType& type, const json::value& object, Clock::time_point now) {
  const bool core = type.group.empty();
  if (core && type.plural == "pods") return pod_cells(object, now);
  if (core && type.plural == "nodes") return node_cells(object, now);
  if (core && type.plural == "namespaces") {
    // A namespace with no status.phase shows "Active".
    return json::array{text(object, {"metadata", "name"}), text(object, {"status", "phase"}, "Active"), age(object, now)};
  }
  if (type.group == "apps" && type.plural == "deployments") return deployment_cells(object, now);
  return json::array{text(object, {"metadata", "name"}), age(object, now)};
}

}  // namespace

// The whole Accept header is searched for the substring, so as=Table in any media type or
// parameter matches.
bool wants_table(std::string_view accept) { return accept.find("as=Table") != std::string_view::npos; }

// Anything but "None" or "Object", the empty string included, gives Metadata.
RowObject row_object_from(std::string_view include_object) {
  if (include_object == "None") return RowObject::None;
  if (include_object == "Object") return RowObject::Object;
  return RowObject::Metadata;
}

std::string table_json(const ResourceType& type, const std::vector<Text>& objects, std::string_view list_metadata,
                       RowObject row_object) {
  // Taken once so every Age and restart time in the table is measured from the same instant.
  const auto now = Clock::now();
  json::array columns;
  for (const auto& c : columns_of(type)) {
    columns.push_back(json::object{
        {"name", c.name}, {"type", c.type}, {"format", c.format}, {"description", ""}, {"priority", c.priority}});
  }
  json::array rows;
  for (const auto& text_ptr : objects) {
    const json::value object = parse_stored(*text_ptr);
    json::object row{{"cells", cells_of(type, object, now)}};
    if (row_object == RowObject::Object) {
      // With RowObject::None the row carries no "object" member at all.
      row["object"] = object;
    } else if (row_object == RowObject::Metadata) {
      const json::value* meta = at(object, {"metadata"});
      row["object"] = json::object{{"kind", "PartialObjectMetadata"},
                                   {"apiVersion", "meta.k8s.io/v1"},
                                   {"metadata", meta != nullptr ? *meta : json::object()}};
    }
    rows.push_back(std::move(row));
  }
  json::object table{{"kind", "Table"},
                     {"apiVersion", "meta.k8s.io/v1"},
                     {"metadata", json::parse(list_metadata)},
                     {"columnDefinitions", std::move(columns)},
                     {"rows", std::move(rows)}};
  return json::serialize(table);
}

}  // namespace test_api
