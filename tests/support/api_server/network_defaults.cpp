/*
 * Fills networking defaults into an object in place. Each ingress and egress rule's ports get TCP.
 * A policy that names no types gets Ingress, plus Egress when it has egress rules. Ingress class
 * parameters get the Cluster scope.
 */
#include "api_server/network_defaults.h"

#include <boost/json.hpp>

#include "api_server/default_fields.h"

namespace test_api {
namespace json = boost::json;
void set_network_policy_defaults(json::object& policy) {
  json::object* spec = object_at(policy, "spec");
  if (spec == nullptr) return;
  for (const char* direction : {"ingress", "egress"}) {
    for_each_object(*spec, direction, [](json::object& rule) {
      for_each_object(rule, "ports", [](json::object& port) { default_to(port, "protocol", "TCP"); });
    });
  }
  // Types that are already listed are kept as they are.
  if (has_items(*spec, "policyTypes")) return;
  json::array types{"Ingress"};
  if (has_items(*spec, "egress")) types.emplace_back("Egress");
  (*spec)["policyTypes"] = std::move(types);
}

void set_ingress_class_defaults(json::object& ingress_class) {
  json::object* spec = object_at(ingress_class, "spec");
  json::object* parameters = spec != nullptr ? object_at(*spec, "parameters") : nullptr;
  if (parameters != nullptr) default_to(*parameters, "scope", "Cluster");
}

}  // namespace test_api
