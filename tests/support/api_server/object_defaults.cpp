#include "api_server/object_defaults.h"

#include <array>
#include <string_view>

#include <boost/json.hpp>

#include "api_server/default_fields.h"
#include "api_server/ids.h"
#include "api_server/pod_defaults.h"
#include "api_server/service_defaults.h"
#include "api_server/workload_defaults.h"

namespace test_api {
namespace json = boost::json;
namespace {

// As the v1 Secret's conversion does: each stringData value is written into data, over a key of
// the same name, and stringData itself is never stored. Then SetDefaults_Secret.
void set_secret_defaults(json::object& secret, const json::object*) {
  if (json::object* strings = object_at(secret, "stringData")) {
    if (json::object* data = object_made(secret, "data")) {
      for (const auto& [key, value] : *strings) {
        if (value.is_string()) (*data)[key] = base64_encode(value.get_string());
      }
    }
  }
  secret.erase("stringData");
  default_unset(secret, "type", "Opaque");
}

template <void (*Set)(json::object&)>
void without_current(json::object& object, const json::object*) {
  Set(object);
}

struct KindDefaults {
  std::string_view group;
  std::string_view kind;
  void (*set)(json::object& object, const json::object* current);
};

constexpr std::array<KindDefaults, 10> kind_defaults{{
    {"", "Pod", without_current<set_pod_defaults>},
    {"", "ReplicationController", without_current<set_replication_controller_defaults>},
    {"", "Service", set_service_defaults},
    {"", "Secret", set_secret_defaults},
    {"apps", "Deployment", without_current<set_deployment_defaults>},
    {"apps", "ReplicaSet", without_current<set_replica_set_defaults>},
    {"apps", "StatefulSet", without_current<set_stateful_set_defaults>},
    {"apps", "DaemonSet", without_current<set_daemon_set_defaults>},
    {"batch", "Job", without_current<set_job_defaults>},
    {"batch", "CronJob", without_current<set_cron_job_defaults>},
}};

}  // namespace

void set_defaults(json::object& object, const ResourceType& type, const json::object* current) {
  if (!type.crd.empty() || type.read_only) return;
  for (const auto& d : kind_defaults) {
    if (d.group == type.group && d.kind == type.kind) {
      d.set(object, current);
      return;
    }
  }
}

}  // namespace test_api
