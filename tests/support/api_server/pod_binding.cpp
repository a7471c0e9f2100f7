#include "api_server/pod_binding.h"

#include <vector>

#include <boost/json.hpp>

#include "api_server/json_path.h"

namespace test_api {
namespace json = boost::json;
namespace {

json::object& object_member(json::object& object, std::string_view key) {
  json::value& member = object[key];
  if (!member.is_object()) member = json::object();
  return member.get_object();
}

}  // namespace

std::optional<ApiError> binding_error(const json::object& binding) {
  std::vector<std::string> errors;
  const std::string kind = text_at(binding, {"target", "kind"});
  if (!kind.empty() && kind != "Node") {
    errors.push_back("target.kind: Unsupported value: \"" + kind + "\": supported values: \"Node\", \"<empty>\"");
  }
  if (text_at(binding, {"target", "name"}).empty()) errors.emplace_back("target.name: Required value");
  if (errors.empty()) return std::nullopt;
  // An aggregate of one error reads as that error, of several as a bracketed list.
  std::string message = errors.front();
  if (errors.size() > 1) message = "[" + errors[0] + ", " + errors[1] + "]";
  return ApiError{500, "", std::move(message)};
}

std::expected<json::object, ApiError> bound_pod(const json::object& pod, const json::object& binding,
                                                const std::string& now) {
  const std::string name = text_at(pod, {"metadata", "name"});
  const std::string uid = text_at(binding, {"metadata", "uid"});
  const std::string stored_uid = text_at(pod, {"metadata", "uid"});
  if (!uid.empty() && uid != stored_uid) {
    return std::unexpected(ApiError::uid_precondition_failed("", "pods", name, uid, stored_uid));
  }
  const std::string version = text_at(binding, {"metadata", "resourceVersion"});
  const std::string stored_version = text_at(pod, {"metadata", "resourceVersion"});
  if (!version.empty() && version != stored_version) {
    return std::unexpected(ApiError::conflict("", "pods", name,
                                              "Precondition failed: ResourceVersion in precondition: " + version +
                                                  ", ResourceVersion in object meta: " + stored_version));
  }
  const auto refused = [&](const std::string& why) {
    return std::unexpected(ApiError::conflict("", "pods/binding", name, why));
  };
  if (at(pod, {"metadata", "deletionTimestamp"}) != nullptr) {
    return refused("pod " + name + " is being deleted, cannot be assigned to a host");
  }
  if (const std::string node = text_at(pod, {"spec", "nodeName"}); !node.empty()) {
    return refused("pod " + name + " is already assigned to node \"" + node + "\"");
  }
  if (const json::value* gates = at(pod, {"spec", "schedulingGates"});
      gates != nullptr && gates->is_array() && !gates->get_array().empty()) {
    return refused("pod " + name + " has non-empty .spec.schedulingGates");
  }

  json::object next = pod;
  object_member(next, "spec")["nodeName"] = text_at(binding, {"target", "name"});
  if (const json::value* annotations = at(binding, {"metadata", "annotations"});
      annotations != nullptr && annotations->is_object() && !annotations->get_object().empty()) {
    json::object& merged = object_member(object_member(next, "metadata"), "annotations");
    for (const auto& [key, value] : annotations->get_object()) {
      if (value.is_string()) merged[key] = value;
    }
  }
  // UpdatePodCondition: the condition replaced whole, its transition time kept when its status was
  // true already.
  json::object scheduled{{"type", "PodScheduled"}, {"status", "True"}, {"lastProbeTime", nullptr}, {"lastTransitionTime", now}};
  json::value& conditions = object_member(next, "status")["conditions"];
  if (!conditions.is_array()) conditions = json::array();
  bool replaced = false;
  for (json::value& condition : conditions.get_array()) {
    if (!condition.is_object() || text_at(condition, {"type"}) != "PodScheduled") continue;
    if (text_at(condition, {"status"}) == "True") {
      if (const json::value* since = at(condition, {"lastTransitionTime"})) scheduled["lastTransitionTime"] = *since;
    }
    condition = scheduled;
    replaced = true;
    break;
  }
  if (!replaced) conditions.get_array().push_back(std::move(scheduled));
  return next;
}

}  // namespace test_api
