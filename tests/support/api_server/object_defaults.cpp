#include "api_server/object_defaults.h"

#include <algorithm>
#include <array>

#include <boost/json.hpp>

namespace test_api {
namespace json = boost::json;
namespace {

json::object* object_at(json::object& parent, std::string_view key) {
  json::value* v = parent.if_contains(key);
  return v != nullptr && v->is_object() ? &v->get_object() : nullptr;
}

// creationTimestamp goes where Go writes it among ObjectMeta's fields: after generation.
void add_null_creation_timestamp(json::object& holder) {
  json::value& meta = holder["metadata"];
  if (!meta.is_object()) meta = json::object();
  json::object& m = meta.get_object();
  if (m.contains("creationTimestamp")) return;
  static constexpr std::array<std::string_view, 7> before = {"name", "generateName", "namespace", "selfLink",
                                                             "uid", "resourceVersion", "generation"};
  json::object out(m.storage());
  out.reserve(m.size() + 1);
  bool placed = false;
  for (auto& member : m) {
    if (!placed && std::ranges::find(before, std::string_view(member.key())) == before.end()) {
      out.emplace("creationTimestamp", nullptr);
      placed = true;
    }
    out.emplace(member.key(), std::move(member.value()));
  }
  if (!placed) out.emplace("creationTimestamp", nullptr);
  m = std::move(out);
}

void add_pod_spec_defaults(json::object& spec) {
  if (json::value* context = spec.if_contains("securityContext"); context == nullptr || context->is_null()) {
    spec["securityContext"] = json::object();
  }
  json::value* volumes = spec.if_contains("volumes");
  if (volumes == nullptr || !volumes->is_array()) return;
  for (auto& volume : volumes->get_array()) {
    json::object* ephemeral = volume.is_object() ? object_at(volume.get_object(), "ephemeral") : nullptr;
    json::object* claim = ephemeral != nullptr ? object_at(*ephemeral, "volumeClaimTemplate") : nullptr;
    if (claim != nullptr) add_null_creation_timestamp(*claim);
  }
}

void add_template_defaults(json::object& pod_template) {
  add_null_creation_timestamp(pod_template);
  if (json::object* spec = object_at(pod_template, "spec")) add_pod_spec_defaults(*spec);
}

}  // namespace

void add_server_defaults(json::object& object, const ResourceType& type) {
  if (!type.crd.empty() || type.read_only) return;
  json::object* spec = object_at(object, "spec");
  if (spec == nullptr) return;
  const std::string& g = type.group;
  const std::string& kind = type.kind;
  if (g.empty() && kind == "Pod") {
    add_pod_spec_defaults(*spec);
    return;
  }
  const bool with_template = (g == "apps" && (kind == "Deployment" || kind == "ReplicaSet" || kind == "StatefulSet" ||
                                               kind == "DaemonSet")) ||
                             (g.empty() && kind == "ReplicationController") || (g == "batch" && kind == "Job");
  if (with_template) {
    if (json::object* pod_template = object_at(*spec, "template")) add_template_defaults(*pod_template);
  }
  if (g == "apps" && kind == "StatefulSet") {
    if (json::value* claims = spec->if_contains("volumeClaimTemplates"); claims != nullptr && claims->is_array()) {
      for (auto& claim : claims->get_array()) {
        if (claim.is_object()) add_null_creation_timestamp(claim.get_object());
      }
    }
  }
  if (g == "batch" && kind == "CronJob") {
    json::object* job_template = object_at(*spec, "jobTemplate");
    if (job_template == nullptr) return;
    add_null_creation_timestamp(*job_template);
    json::object* job_spec = object_at(*job_template, "spec");
    if (json::object* pod_template = job_spec != nullptr ? object_at(*job_spec, "template") : nullptr) {
      add_template_defaults(*pod_template);
    }
  }
}

}  // namespace test_api
