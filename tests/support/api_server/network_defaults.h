#pragma once

// kube-apiserver's defaults of networking/v1 (pkg/apis/networking/v1/defaults.go).

#include <boost/json/object.hpp>

namespace test_api {

// SetDefaults_NetworkPolicy (a policy that names no types is of Ingress, and of Egress too where
// it has egress rules) and SetDefaults_NetworkPolicyPort (TCP) on the ports of its rules.
void set_network_policy_defaults(boost::json::object& policy);
// SetDefaults_IngressClass: parameters are the cluster's unless a scope is named.
void set_ingress_class_defaults(boost::json::object& ingress_class);

}  // namespace test_api
