/*
 * Builds the status a node's kubelet would post for a pod it has just started, without any
 * container runtime. runs_pods decides from the node's Ready condition whether a pod may start.
 * started_pod copies the pod and fills its status from the node's InternalIP and pod range.
 * Container statuses come from statuses_of, which gives each named container a status through
 * container_status; identifiers are hashed from the image, pod uid and name, so repeated calls in
 * one run give the same values.
 */
#include "api_server/kubelet.h"

#include <functional>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/json_path.h"

namespace test_api {
namespace json = boost::json;
namespace {

// Identifiers the runtime would report, made up from what they name so that they stay the same.
std::string digest_of(const std::string& what) {
  const std::size_t h = std::hash<std::string>{}(what);
  // The one 64-bit hash in hex, written four times, gives a 64-digit string.
  return fmt::format("{0:016x}{0:016x}{0:016x}{0:016x}", h);
}

std::string node_address(const json::object& node) {
  const json::value* addresses = at(node, {"status", "addresses"});
  // With no addresses or no InternalIP entry the result is empty, and started_pod then leaves
  // hostIP unset.
  if (addresses == nullptr || !addresses->is_array()) return {};
  for (const auto& address : addresses->get_array()) {
    if (text_at(address, {"type"}) == "InternalIP") return text_at(address, {"address"});
  }
  return {};
}

// An address of the node's pod range ("10.244.2.0/24"), picked by the pod's uid.
std::string pod_address(const json::object& node, const std::string& uid) {
  const std::string range = text_at(node, {"spec", "podCIDR"});
  const auto last_dot = range.rfind('.');
  if (last_dot == std::string::npos || !range.ends_with(".0/24")) return {};
  return range.substr(0, last_dot + 1) + std::to_string(2 + std::hash<std::string>{}(uid) % 250);
}

json::object container_status(const json::value& spec, json::object state, bool running, const std::string& pod_uid) {
  const std::string name = text_at(spec, {"name"});
  const std::string image = text_at(spec, {"image"});
  return json::object{{"name", name},
                      {"image", image},
                      {"imageID", image + "@sha256:" + digest_of(image)},
                      {"containerID", "containerd://" + digest_of(pod_uid + "/" + name)},
                      {"ready", true},
                      {"started", running},
                      {"restartCount", 0},
                      {"state", std::move(state)}};
}

json::array statuses_of(const json::object& pod, const char* kind, const json::object& state, bool running) {
  json::array out;
  const json::value* specs = at(pod, {"spec", kind});
  if (specs == nullptr || !specs->is_array()) return out;
  const std::string uid = text_at(pod, {"metadata", "uid"});
  for (const auto& spec : specs->get_array()) {
    // Entries without a name get no status.
    if (text_at(spec, {"name"}).empty()) continue;
    json::object status = container_status(spec, state, running, uid);
    // A container that ended is found again by the id its state names.
    if (!running) status["state"].as_object()["terminated"].as_object()["containerID"] = status["containerID"];
    out.push_back(std::move(status));
  }
  return out;
}

}  // namespace

bool runs_pods(const json::object& node) {
  const json::value* conditions = at(node, {"status", "conditions"});
  if (conditions == nullptr || !conditions->is_array()) return false;
  for (const auto& condition : conditions->get_array()) {
    // The first Ready condition decides; any later one is never read.
    if (text_at(condition, {"type"}) == "Ready") return text_at(condition, {"status"}) == "True";
  }
  return false;
}

json::object started_pod(const json::object& pod, const json::object& node, const std::string& now) {
  // Works on a copy of the pod. A status that is missing or not an object is replaced by an empty
  // one.
  json::object next = pod;
  json::value& status_value = next["status"];
  if (!status_value.is_object()) status_value = json::object();
  json::object& status = status_value.get_object();
  status["phase"] = "Running";
  if (const std::string host = node_address(node); !host.empty()) {
    status["hostIP"] = host;
    status["hostIPs"] = json::array{json::object{{"ip", host}}};
  }
  if (const std::string ip = pod_address(node, text_at(pod, {"metadata", "uid"})); !ip.empty()) {
    status["podIP"] = ip;
    status["podIPs"] = json::array{json::object{{"ip", ip}}};
  }
  // A start time already recorded is kept, so a second call does not move it.
  if (!status.contains("startTime")) status["startTime"] = now;

  // The kubelet's conditions first, in its order, then those others wrote (PodScheduled).
  json::array conditions;
  for (const char* type : {"PodReadyToStartContainers", "Initialized", "Ready", "ContainersReady"}) {
    conditions.push_back(
        json::object{{"type", type}, {"status", "True"}, {"lastProbeTime", nullptr}, {"lastTransitionTime", now}});
  }
  // Old copies of the four kubelet conditions are dropped so each type appears once; the others
  // keep their order.
  if (const json::value* before = at(status, {"conditions"}); before != nullptr && before->is_array()) {
    for (const auto& condition : before->get_array()) {
      const std::string type = text_at(condition, {"type"});
      if (type != "PodReadyToStartContainers" && type != "Initialized" && type != "Ready" && type != "ContainersReady") {
        conditions.push_back(condition);
      }
    }
  }
  status["conditions"] = std::move(conditions);

  const json::object running{{"running", json::object{{"startedAt", now}}}};
  const json::object completed{{"terminated", json::object{{"exitCode", 0},
                                                          {"reason", "Completed"},
                                                          {"startedAt", now},
                                                          {"finishedAt", now}}}};
  // containerStatuses is always written, as an empty list when the pod has no containers. Init
  // statuses are written only when at least one named init container exists.
  status["containerStatuses"] = statuses_of(pod, "containers", running, true);
  if (json::array init = statuses_of(pod, "initContainers", completed, false); !init.empty()) {
    status["initContainerStatuses"] = std::move(init);
  }
  return next;
}

}  // namespace test_api
