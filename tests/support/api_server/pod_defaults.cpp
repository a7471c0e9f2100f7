#include "api_server/pod_defaults.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/json_path.h"
#include "api_server/volume_defaults.h"

namespace test_api {
namespace json = boost::json;
namespace {

// As parsers.ParseImageName reads a reference for SetDefaults_Container: without tag and digest
// the tag is "latest"; a reference that does not parse (empty, or an empty tag) has none.
bool pulls_always(std::string_view image) {
  if (image.empty()) return false;
  const auto digest = image.find('@');
  const std::string_view name = image.substr(0, digest);
  const auto slash = name.rfind('/');
  const auto colon = name.rfind(':');
  if (colon == std::string_view::npos || (slash != std::string_view::npos && colon < slash)) {
    return digest == std::string_view::npos;
  }
  return name.substr(colon + 1) == "latest";
}

// SetDefaults_HTTPGetAction, on a probe or a lifecycle handler.
void set_http_get_defaults(json::object& handler) {
  if (json::object* get = object_at(handler, "httpGet")) {
    default_unset(*get, "path", "/");
    default_unset(*get, "scheme", "HTTP");
  }
}

// SetDefaults_Probe, and GRPCAction's declarative default of its service.
void set_probe_defaults(json::object& probe) {
  default_unset(probe, "timeoutSeconds", 1);
  default_unset(probe, "periodSeconds", 10);
  default_unset(probe, "successThreshold", 1);
  default_unset(probe, "failureThreshold", 3);
  set_http_get_defaults(probe);
  if (json::object* grpc = object_at(probe, "grpc")) default_to(*grpc, "service", "");
}

// SetDefaults_ObjectFieldSelector, on whatever holds a fieldRef.
void set_field_ref_defaults(json::object& holder) {
  if (json::object* ref = object_at(holder, "fieldRef")) default_unset(*ref, "apiVersion", "v1");
}

// SetDefaults_Container (ephemeral containers share it), and the declarative TCP of its ports.
void set_container_defaults(json::object& container) {
  if (unset(container, "imagePullPolicy")) {
    const json::value* image = container.if_contains("image");
    const bool always = image != nullptr && image->is_string() && pulls_always(image->get_string());
    container["imagePullPolicy"] = always ? "Always" : "IfNotPresent";
  }
  default_unset(container, "terminationMessagePath", "/dev/termination-log");
  default_unset(container, "terminationMessagePolicy", "File");
  for_each_object(container, "ports", [](json::object& port) { default_unset(port, "protocol", "TCP"); });
  for_each_object(container, "env", [](json::object& variable) {
    if (json::object* from = object_at(variable, "valueFrom")) set_field_ref_defaults(*from);
  });
  for (const char* key : {"livenessProbe", "readinessProbe", "startupProbe"}) {
    if (json::object* probe = object_at(container, key)) set_probe_defaults(*probe);
  }
  if (json::object* lifecycle = object_at(container, "lifecycle")) {
    for (const char* key : {"postStart", "preStop"}) {
      if (json::object* handler = object_at(*lifecycle, key)) set_http_get_defaults(*handler);
    }
  }
}

// SetDefaults_Volume and the defaults of its source: a volume without a source is an emptyDir;
// secret, configMap, downwardAPI and projected files get mode 0644.
void set_volume_defaults(json::object& volume) {
  const bool has_source = std::ranges::any_of(
      volume, [](const json::key_value_pair& member) { return member.key() != "name" && !member.value().is_null(); });
  if (!has_source) volume["emptyDir"] = json::object();
  set_volume_source_defaults(volume);
  for (const char* key : {"secret", "configMap", "downwardAPI", "projected"}) {
    if (json::object* source = object_at(volume, key)) default_to(*source, "defaultMode", 420);
  }
  if (json::object* downward = object_at(volume, "downwardAPI")) for_each_object(*downward, "items", set_field_ref_defaults);
  if (json::object* projected = object_at(volume, "projected")) {
    for_each_object(*projected, "sources", [](json::object& source) {
      if (json::object* downward = object_at(source, "downwardAPI")) {
        for_each_object(*downward, "items", set_field_ref_defaults);
      }
      if (json::object* token = object_at(source, "serviceAccountToken")) default_to(*token, "expirationSeconds", 3600);
    });
  }
  json::object* ephemeral = object_at(volume, "ephemeral");
  if (json::object* claim = ephemeral != nullptr ? object_at(*ephemeral, "volumeClaimTemplate") : nullptr) {
    add_null_creation_timestamp(*claim);
    set_claim_spec_defaults(*claim);
  }
}

// The deprecated serviceAccount is an alias of serviceAccountName: Convert_v1_PodSpec_To_core_PodSpec
// reads it where serviceAccountName is empty, and Convert_core_PodSpec_To_v1_PodSpec writes
// serviceAccountName to both (pkg/apis/core/v1/conversion.go). Every write decodes and encodes a
// pod spec so, a template's too. A name that is not a string is left for validation.
void alias_service_account(json::object& spec) {
  const json::value* name = spec.if_contains("serviceAccountName");
  const json::value* alias = spec.if_contains("serviceAccount");
  if ((name != nullptr && !name->is_string()) || (alias != nullptr && !alias->is_string())) return;
  std::string account = text_at(spec, {"serviceAccountName"});
  if (account.empty()) account = text_at(spec, {"serviceAccount"});
  if (account.empty()) {
    spec.erase("serviceAccountName");
    spec.erase("serviceAccount");
    return;
  }
  spec["serviceAccountName"] = account;
  spec["serviceAccount"] = account;
}

// SetDefaults_PodSpec, then its volumes and containers.
void set_pod_spec_defaults(json::object& spec) {
  alias_service_account(spec);
  default_unset(spec, "dnsPolicy", "ClusterFirst");
  default_unset(spec, "restartPolicy", "Always");
  default_to(spec, "securityContext", json::object());
  default_to(spec, "terminationGracePeriodSeconds", 30);
  default_unset(spec, "schedulerName", "default-scheduler");
  for_each_object(spec, "volumes", set_volume_defaults);
  for (const char* key : {"initContainers", "containers", "ephemeralContainers"}) {
    for_each_object(spec, key, set_container_defaults);
  }
}

// SetDefaults_Pod: a container with limits but no request of the same resource requests its limit.
void set_requests_from_limits(json::object& container) {
  json::object* resources = object_at(container, "resources");
  json::object* limits = resources != nullptr ? object_at(*resources, "limits") : nullptr;
  if (limits == nullptr || limits->empty()) return;
  json::object* requests = object_made(*resources, "requests");
  if (requests == nullptr) return;
  // Adding requests may have moved the members of resources, limits among them.
  limits = object_at(*resources, "limits");
  for (const auto& [resource, quantity] : *limits) {
    if (!requests->contains(resource)) (*requests)[resource] = quantity;
  }
}

// SetDefaults_Pod's defaultHostNetworkPorts: on the host's network a port is the host's port too.
void set_host_ports(json::object& container) {
  for_each_object(container, "ports", [](json::object& port) {
    if (unset(port, "hostPort") && !unset(port, "containerPort")) port["hostPort"] = port.at("containerPort");
  });
}

}  // namespace

void add_null_creation_timestamp(json::object& holder) {
  json::value& meta = holder["metadata"];
  if (!meta.is_object()) meta = json::object();
  json::object& m = meta.get_object();
  if (m.contains("creationTimestamp")) return;
  // It goes where Go writes it among ObjectMeta's fields: after generation.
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

void set_claim_template_defaults(json::object& claim) {
  add_null_creation_timestamp(claim);
  set_claim_defaults(claim);
}

void set_pod_template_defaults(json::object& pod_template) {
  add_null_creation_timestamp(pod_template);
  if (json::object* spec = object_at(pod_template, "spec")) set_pod_spec_defaults(*spec);
}

void set_pod_defaults(json::object& pod) {
  json::object* spec = object_at(pod, "spec");
  if (spec == nullptr) return;
  for (const char* key : {"initContainers", "containers"}) for_each_object(*spec, key, set_requests_from_limits);
  default_to(*spec, "enableServiceLinks", true);
  if (const json::value* host = spec->if_contains("hostNetwork"); host != nullptr && host->is_bool() && host->get_bool()) {
    for (const char* key : {"initContainers", "containers"}) for_each_object(*spec, key, set_host_ports);
  }
  set_pod_spec_defaults(*spec);
}

}  // namespace test_api
