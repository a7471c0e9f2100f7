#pragma once

namespace test_api {

class ApiServer;

// The demo cluster: namespaces, nodes, workloads with pods in varied states, services,
// storage, RBAC, webhooks, policies, custom resources, events, metrics and logs.
void seed_sample_cluster(ApiServer& server);

// `pods` pods spread over `namespaces` namespaces "bench-<i>", with their metrics.
void seed_generated_pods(ApiServer& server, int pods, int namespaces);

// Annotates one of the generated pods (chosen by `step`), as a controller touching it would.
void update_generated_pod(ApiServer& server, int pods, int namespaces, unsigned step);

// One step of steady churn: creates a pod, updates a generated one and deletes the pod
// created ten steps before.
void churn_step(ApiServer& server, int pods, int namespaces, unsigned step);

// One new log line for each running container of the sample cluster.
void tick_sample_logs(ApiServer& server);

}  // namespace test_api
