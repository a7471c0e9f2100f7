#pragma once

#include <boost/json/fwd.hpp>

#include "api_server/resource_types.h"

namespace test_api {

// What kube-apiserver 1.33 writes into every answer of a built-in object besides what was
// stored: an embedded ObjectMeta (a pod template, a CronJob's jobTemplate, a PVC template)
// serialises its zero creationTimestamp as null, since the field is a plain metav1.Time without
// omitzero (1.34 omits it, kubernetes#130989); and SetDefaults_PodSpec gives every PodSpec an
// empty securityContext.
void add_server_defaults(boost::json::object& object, const ResourceType& type);

}  // namespace test_api
