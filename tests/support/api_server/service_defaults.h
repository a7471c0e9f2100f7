#pragma once

#include <boost/json/object.hpp>

namespace test_api {

// What kube-apiserver makes of a written Service: SetDefaults_Service (pkg/apis/core/v1), then
// what the Service REST's allocators add on a single-stack IPv4 cluster
// (pkg/registry/core/service/storage/alloc.go): a cluster IP, the stored one when a write leaves
// it out (`current`, null on create), and the IP family fields. Node ports are not allocated, but
// an update that leaves them out keeps the stored ones, as patchAllocatedValues does.
void set_service_defaults(boost::json::object& service, const boost::json::object* current);

}  // namespace test_api
