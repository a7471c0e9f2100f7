#pragma once

// kube-apiserver's defaults of the workload kinds (pkg/apis/apps/v1/defaults.go,
// pkg/apis/batch/v1/defaults.go, SetDefaults_ReplicationController of core/v1), their pod
// templates included.

#include <boost/json/object.hpp>

namespace test_api {

void set_deployment_defaults(boost::json::object& deployment);
void set_replica_set_defaults(boost::json::object& replica_set);
void set_stateful_set_defaults(boost::json::object& stateful_set);
void set_daemon_set_defaults(boost::json::object& daemon_set);
void set_job_defaults(boost::json::object& job);
void set_cron_job_defaults(boost::json::object& cron_job);
void set_replication_controller_defaults(boost::json::object& controller);

}  // namespace test_api
