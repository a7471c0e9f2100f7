#include "api_server/sample_cluster.h"

#include "api_server/api_server.h"

namespace test_api {

void seed_sample_cluster(ApiServer&) {}
void seed_generated_pods(ApiServer&, int, int) {}
void churn_step(ApiServer&, int, unsigned) {}
void tick_sample_logs(ApiServer&) {}

}  // namespace test_api
