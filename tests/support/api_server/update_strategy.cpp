#include "api_server/update_strategy.h"

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/json_path.h"

namespace test_api {
namespace json = boost::json;
namespace {

// namespaceStrategy.PrepareForUpdate (pkg/registry/core/namespace/strategy.go): an update never
// changes a Namespace's finalizers, which only its finalize subresource removes.
void keep_namespace_finalizers(json::object& next, const json::object& current) {
  const json::value* stored = at(current, {"spec", "finalizers"});
  if (stored == nullptr) {
    if (json::object* spec = object_at(next, "spec")) spec->erase("finalizers");
    return;
  }
  if (json::object* spec = object_made(next, "spec")) (*spec)["finalizers"] = *stored;
}

}  // namespace

void keep_on_update(json::object& next, const json::object& current, const ResourceType& type) {
  if (type.crd.empty() && type.group.empty() && type.kind == "Namespace") keep_namespace_finalizers(next, current);
}

}  // namespace test_api
