// The seeds other suites, the benchmarks and the demo rely on.
#include <set>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

constexpr const char* table_accept = "application/json;as=Table;v=v1;g=meta.k8s.io,application/json";

TEST(SeedsTest, SampleClusterShowsEveryState) {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  const auto server = ApiServer::start(options);

  const Answer pods = request(*server, "GET", "/api/v1/pods", "", "", Auth::Certificate, table_accept);
  ASSERT_EQ(pods.status, 200);
  std::set<std::string> states;
  const json::value pod_table = json::parse(pods.body);
  for (const auto& row : pod_table.at("rows").as_array()) {
    states.emplace(row.at("cells").at(2).as_string());
  }
  for (const char* state : {"Running", "Pending", "CrashLoopBackOff", "Completed", "Evicted", "Error", "Init:0/1"}) {
    EXPECT_TRUE(states.contains(state)) << state;
  }

  const Answer nodes = request(*server, "GET", "/api/v1/nodes", "", "", Auth::Certificate, table_accept);
  std::set<std::string> node_states;
  const json::value node_table = json::parse(nodes.body);
  for (const auto& row : node_table.at("rows").as_array()) node_states.emplace(row.at("cells").at(1).as_string());
  EXPECT_EQ(node_states, (std::set<std::string>{"Ready", "Ready,SchedulingDisabled", "NotReady"}));

  const char* const collections[] = {
      "/api/v1/namespaces",  "/api/v1/services",  "/api/v1/endpoints",  "/api/v1/configmaps",  "/api/v1/secrets",
      "/api/v1/persistentvolumes",  "/api/v1/persistentvolumeclaims",  "/api/v1/events",  "/api/v1/resourcequotas",
      "/api/v1/limitranges",  "/api/v1/serviceaccounts",  "/apis/apps/v1/deployments",  "/apis/apps/v1/replicasets",
      "/apis/apps/v1/statefulsets",  "/apis/apps/v1/daemonsets",  "/apis/batch/v1/jobs",  "/apis/batch/v1/cronjobs",
      "/apis/discovery.k8s.io/v1/endpointslices",  "/apis/networking.k8s.io/v1/ingresses",
      "/apis/networking.k8s.io/v1/ingressclasses",  "/apis/networking.k8s.io/v1/networkpolicies",
      "/apis/storage.k8s.io/v1/storageclasses",  "/apis/rbac.authorization.k8s.io/v1/roles",
      "/apis/rbac.authorization.k8s.io/v1/rolebindings",  "/apis/rbac.authorization.k8s.io/v1/clusterroles",
      "/apis/rbac.authorization.k8s.io/v1/clusterrolebindings",
      "/apis/admissionregistration.k8s.io/v1/mutatingwebhookconfigurations",
      "/apis/admissionregistration.k8s.io/v1/validatingwebhookconfigurations",
      "/apis/scheduling.k8s.io/v1/priorityclasses",  "/apis/node.k8s.io/v1/runtimeclasses",
      "/apis/policy/v1/poddisruptionbudgets",  "/apis/autoscaling/v2/horizontalpodautoscalers",
      "/apis/apiextensions.k8s.io/v1/customresourcedefinitions",  "/apis/cert-manager.io/v1/certificates",
      "/apis/stable.example.com/v1/backups",  "/apis/metrics.k8s.io/v1beta1/pods",  "/apis/metrics.k8s.io/v1beta1/nodes",
  };
  for (const char* path : collections) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(server->list(path).empty());
  }
  const Answer logs = request(*server, "GET", "/api/v1/namespaces/shop/pods/cart-7d9f8c6b5-x5v8l/log?tailLines=1", "", "");
  EXPECT_EQ(logs.body, "panic: cannot connect to redis at cart-redis:6379: connection refused\n");
}

// As on a real cluster, a node's events are stored in "default" and their reference to the node
// names no namespace: kubectl describe node finds them across namespaces with an empty
// involvedObject.namespace.
TEST(SeedsTest, SampleClusterNodeEventsNameNoNamespaceForTheNode) {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  const auto server = ApiServer::start(options);
  const Answer events = request(*server, "GET",
                                "/api/v1/events?fieldSelector=involvedObject.kind%3DNode,involvedObject.name%3Dnode-4,"
                                "involvedObject.namespace%3D");
  ASSERT_EQ(events.status, 200) << events.body;
  const json::value list = json::parse(events.body);
  const auto& items = list.at("items").as_array();
  ASSERT_EQ(items.size(), 1u) << events.body;
  EXPECT_EQ(items[0].at("metadata").at("namespace"), "default");
  EXPECT_EQ(items[0].at("reason"), "NodeNotReady");
  EXPECT_FALSE(items[0].at("involvedObject").as_object().contains("namespace"));
}

TEST(SeedsTest, GeneratedPodsSpreadOverNamespacesAndChurn) {
  test_api::ServerOptions options;
  options.generated_pods = 30;
  options.generated_namespaces = 3;
  options.churn_per_second = 50;
  const auto server = ApiServer::start(options);
  std::size_t generated = 0;  // churn adds pods of its own beside them
  for (const auto& pod : server->list("/api/v1/namespaces/bench-2/pods")) {
    generated += json::parse(pod).at("metadata").at("name").as_string().starts_with("pod-") ? 1 : 0;
  }
  EXPECT_EQ(generated, 10u);

  // Within a second of churn a watch sees pods come, change and go.
  const Answer watch = request(*server, "GET", "/api/v1/pods?watch=1&timeoutSeconds=1&resourceVersion=" +
                                                   std::to_string(server->resource_version()));
  std::set<std::string> types;
  std::size_t start = 0;
  while (start < watch.body.size()) {
    const auto end = watch.body.find('\n', start);
    types.emplace(json::parse(watch.body.substr(start, end - start)).at("type").as_string());
    start = end + 1;
  }
  EXPECT_EQ(types, (std::set<std::string>{"ADDED", "MODIFIED", "DELETED"}));
  EXPECT_EQ(server->list("/apis/metrics.k8s.io/v1beta1/pods").size(), 30u);
}

}  // namespace
}  // namespace api_server_test
