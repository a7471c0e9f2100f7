#pragma once

// The fields kube-apiserver keeps on every update by rules of its own rather than by defaulting:
// values it allocated (a Service's cluster IPs and their families, its health check node port)
// and the deprecated alias of a pod spec's service account, which its conversion writes beside
// the field. A field the user deleted that such a rule keeps was saved as asked.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "background/watcher/operations/edit_patch.h"

namespace watcher::operations {

// Whether a rule of the API server keeps `stored`, the value at `path` of the server's `answer`,
// when an update of the object to `edited` leaves the field out; a mapping when every field in
// it is so kept.
bool kept_by_server_rule(const boost::json::object& answer, const boost::json::object& edited, const FieldPath& path,
                         const boost::json::value& stored);

}  // namespace watcher::operations
