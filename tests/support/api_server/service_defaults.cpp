#include "api_server/service_defaults.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/ids.h"
#include "api_server/json_path.h"

namespace test_api {
namespace json = boost::json;
namespace {

// SetDefaults_Service's session affinity: no configuration without affinity, a three-hour
// timeout for ClientIP.
void set_affinity_defaults(json::object& spec) {
  default_unset(spec, "sessionAffinity", "None");
  const std::string affinity = text_at(spec, {"sessionAffinity"});
  if (affinity == "None") spec.erase("sessionAffinityConfig");
  if (affinity == "ClientIP") {
    const json::value* timeout = at(spec, {"sessionAffinityConfig", "clientIP", "timeoutSeconds"});
    if (timeout == nullptr || timeout->is_null()) {
      spec["sessionAffinityConfig"] = json::object{{"clientIP", json::object{{"timeoutSeconds", 10800}}}};
    }
  }
}

// The allocators' part: the first cluster IP from clusterIPs, the stored one, or a new one; then
// ipFamilyPolicy (the stored one, RequireDualStack for a headless Service without selector, else
// SingleStack) and ipFamilies (of the cluster IP; both families for a headless Service without
// selector that does not ask for a single stack).
void set_cluster_ip_defaults(json::object& spec, const json::object* current_spec) {
  if (unset(spec, "clusterIP")) {
    const json::array* ips = array_at(spec, "clusterIPs");
    if (ips != nullptr && !ips->empty() && ips->front().is_string()) {
      spec["clusterIP"] = ips->front();
    } else if (current_spec != nullptr && !text_at(*current_spec, {"clusterIP"}).empty()) {
      spec["clusterIP"] = current_spec->at("clusterIP");
      if (const json::value* stored = current_spec->if_contains("clusterIPs"); stored != nullptr && stored->is_array()) {
        spec["clusterIPs"] = *stored;
      }
    } else {
      spec["clusterIP"] = new_cluster_ip();
    }
  }
  if (!has_items(spec, "clusterIPs")) spec["clusterIPs"] = json::array{spec.at("clusterIP")};
  const std::string cluster_ip = text_at(spec, {"clusterIP"});
  const json::object* selector = object_at(spec, "selector");
  const bool headless_without_selector = cluster_ip == "None" && (selector == nullptr || selector->empty());
  if (absent(spec, "ipFamilyPolicy")) {
    const json::value* stored = current_spec != nullptr ? current_spec->if_contains("ipFamilyPolicy") : nullptr;
    if (stored != nullptr && stored->is_string()) {
      spec["ipFamilyPolicy"] = *stored;
    } else {
      spec["ipFamilyPolicy"] = headless_without_selector ? "RequireDualStack" : "SingleStack";
    }
  }
  if (has_items(spec, "ipFamilies")) return;
  if (headless_without_selector) {
    json::array families{"IPv4"};
    if (text_at(spec, {"ipFamilyPolicy"}) != "SingleStack") families.emplace_back("IPv6");
    spec["ipFamilies"] = std::move(families);
  } else {
    spec["ipFamilies"] = json::array{cluster_ip.find(':') != std::string::npos ? "IPv6" : "IPv4"};
  }
}

bool needs_node_ports(const json::object& spec) {
  const std::string type = text_at(spec, {"type"});
  return type == "NodePort" || type == "LoadBalancer";
}

bool needs_health_check_port(const json::object& spec) {
  return text_at(spec, {"type"}) == "LoadBalancer" && text_at(spec, {"externalTrafficPolicy"}) == "Local";
}

std::int64_t node_port_of(const json::value& port) {
  const json::value* number = port.is_object() ? port.get_object().if_contains("nodePort") : nullptr;
  return number != nullptr && number->is_int64() ? number->get_int64() : 0;
}

std::set<std::int64_t> node_ports_used(const json::object& spec) {
  std::set<std::int64_t> used;
  if (const json::value* ports = spec.if_contains("ports"); ports != nullptr && ports->is_array()) {
    for (const json::value& port : ports->get_array()) {
      if (const auto number = node_port_of(port); number != 0) used.insert(number);
    }
  }
  return used;
}

// patchAllocatedValues (pkg/registry/core/service/storage/storage.go), for the ports: an update
// that leaves a port's nodePort out keeps the stored port's of the same name, unless another port
// of both uses it; a LoadBalancer with the Local traffic policy keeps its healthCheckNodePort.
void keep_allocated_ports(json::object& spec, const json::object& current_spec) {
  if (needs_node_ports(current_spec) && needs_node_ports(spec)) {
    std::set<std::int64_t> used;
    std::ranges::set_intersection(node_ports_used(current_spec), node_ports_used(spec), std::inserter(used, used.end()));
    std::map<std::string, std::int64_t> stored;
    if (const json::value* ports = current_spec.if_contains("ports"); ports != nullptr && ports->is_array()) {
      for (const json::value& port : ports->get_array()) {
        if (port.is_object()) stored[text_at(port.get_object(), {"name"})] = node_port_of(port);
      }
    }
    for_each_object(spec, "ports", [&](json::object& port) {
      if (!unset(port, "nodePort")) return;
      const auto found = stored.find(text_at(port, {"name"}));
      if (found != stored.end() && found->second != 0 && !used.contains(found->second)) port["nodePort"] = found->second;
    });
  }
  if (needs_health_check_port(current_spec) && needs_health_check_port(spec) && unset(spec, "healthCheckNodePort")) {
    if (const json::value* port = current_spec.if_contains("healthCheckNodePort"); port != nullptr && port->is_int64()) {
      spec["healthCheckNodePort"] = *port;
    }
  }
}

}  // namespace

void set_service_defaults(json::object& service, const json::object* current) {
  json::object* spec = object_at(service, "spec");
  if (spec == nullptr) return;
  set_affinity_defaults(*spec);
  default_unset(*spec, "type", "ClusterIP");
  for_each_object(*spec, "ports", [](json::object& port) {
    default_unset(port, "protocol", "TCP");
    if (unset(port, "targetPort") && port.contains("port")) port["targetPort"] = port.at("port");
  });
  const std::string type = text_at(*spec, {"type"});
  const bool node_ports = type == "NodePort" || type == "LoadBalancer";
  if (node_ports || (type == "ClusterIP" && has_items(*spec, "externalIPs"))) {
    default_unset(*spec, "externalTrafficPolicy", "Cluster");
  }
  if (node_ports || type == "ClusterIP") default_to(*spec, "internalTrafficPolicy", "Cluster");
  if (type == "LoadBalancer") {
    default_to(*spec, "allocateLoadBalancerNodePorts", true);
    // LoadBalancerIPMode is on by default since 1.30.
    json::object* status = object_at(service, "status");
    json::object* balancer = status != nullptr ? object_at(*status, "loadBalancer") : nullptr;
    if (balancer != nullptr) {
      for_each_object(*balancer, "ingress", [](json::object& ingress) {
        if (!unset(ingress, "ip")) default_to(ingress, "ipMode", "VIP");
      });
    }
  }
  const json::value* stored = current != nullptr ? current->if_contains("spec") : nullptr;
  const json::object* stored_spec = stored != nullptr && stored->is_object() ? &stored->get_object() : nullptr;
  if (stored_spec != nullptr) keep_allocated_ports(*spec, *stored_spec);
  if (type == "ExternalName") return;
  set_cluster_ip_defaults(*spec, stored_spec);
}

}  // namespace test_api
