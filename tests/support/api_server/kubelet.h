#pragma once

// The part of a node's kubelet the server plays for a pod bound to a node after it was created:
// the pod starts at once, as the demo cluster's pods run.

#include <string>

#include <boost/json/object.hpp>

namespace test_api {

// Whether the node has a kubelet to run pods: it reports itself Ready.
bool runs_pods(const boost::json::object& node);

// The pod as the kubelet posts it once started: its init containers completed, every container
// running and ready, the pod Running on the node's address with an address of the node's pod range.
boost::json::object started_pod(const boost::json::object& pod, const boost::json::object& node, const std::string& now);

}  // namespace test_api
