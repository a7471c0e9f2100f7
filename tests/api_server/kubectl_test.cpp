// kubectl, unchanged, against the test API server: if it cannot do its everyday work
// there, the server is not a faithful peer for our own client.
#include <fstream>

#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "kubectl.h"
#include "stored_object.h"

namespace api_server_test {
namespace {

using test_api::ApiServer;

std::string timestamp(std::chrono::system_clock::duration ago) {
  const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - ago);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return text;
}

std::string pod_json(const std::string& ns, const std::string& name, const std::string& status) {
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")" + name + R"(","namespace":")" + ns +
         R"(","creationTimestamp":")" + timestamp(std::chrono::hours(72)) +
         R"("},"spec":{"nodeName":"node-1","containers":[{"name":"main","image":"busybox:1.36"}]},"status":)" + status + "}";
}

class KubectlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kubectl_path().empty()) {
      GTEST_SKIP() << "kubectl is not installed (scripts/install-deps installs Debian's kubernetes-client)";
    }
    server_ = ApiServer::start();
    server_->upsert(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})");
    server_->upsert(pod_json("default", "web-1",
                             R"({"phase":"Running","containerStatuses":[{"name":"main","ready":true,"restartCount":0,)"
                             R"("state":{"running":{}}}]})"));
    server_->upsert(pod_json("shop", "cart-1",
                             R"({"phase":"Running","containerStatuses":[{"name":"main","ready":false,"restartCount":2,)"
                             R"("state":{"waiting":{"reason":"CrashLoopBackOff"}},"lastState":{"terminated":)"
                             R"({"exitCode":1,"finishedAt":")" + timestamp(std::chrono::minutes(30)) + R"("}}}]})"));
    server_->upsert(pod_json("shop", "cart-2", R"({"phase":"Pending"})"));
  }

  Result run(const std::vector<std::string>& args) { return kubectl(*server_, args); }

  std::string write_file(const std::string& name, const std::string& text) {
    const auto path = server_->work_dir() / name;
    std::ofstream(path) << text;
    return path.string();
  }

  std::unique_ptr<ApiServer> server_;
};

TEST_F(KubectlTest, GetPodsAcrossNamespacesPrintsTheServerTable) {
  const Result r = run({"get", "pods", "-A"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "NAMESPACE   NAME     READY   STATUS             RESTARTS      AGE\n"
            "default     web-1    1/1     Running            0             3d\n"
            "shop        cart-1   0/1     CrashLoopBackOff   2 (30m ago)   3d\n"
            "shop        cart-2   0/1     Pending            0             3d\n");

  const Result by_token = run({"--context", "tirzo-test-token", "get", "pods", "-n", "shop", "-o", "name"});
  ASSERT_EQ(by_token.exit_code, 0) << by_token.err;
  EXPECT_EQ(by_token.out, "pod/cart-1\npod/cart-2\n");
}

TEST_F(KubectlTest, WatchReceivesChanges) {
  Running watch(*server_, {"get", "pods", "-n", "shop", "-w"});
  EXPECT_EQ(watch.next_line(), "NAME     READY   STATUS             RESTARTS      AGE");
  EXPECT_EQ(watch.next_line(), "cart-1   0/1     CrashLoopBackOff   2 (30m ago)   3d");
  EXPECT_EQ(watch.next_line(), "cart-2   0/1     Pending            0             3d");
  // The watch is open once its request arrived; a change made before would only be listed.
  for (int i = 0; i < 200 && server_->open_watches() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(server_->open_watches(), 1);

  server_->upsert(pod_json("shop", "cart-2",
                           R"({"phase":"Running","containerStatuses":[{"name":"main","ready":true,"restartCount":0,)"
                           R"("state":{"running":{}}}]})"));
  EXPECT_EQ(watch.next_line(), "cart-2   1/1     Running            0             3d");
  server_->remove("/api/v1/namespaces/shop/pods/cart-1");
  EXPECT_EQ(watch.next_line(), "cart-1   0/1     CrashLoopBackOff   2 (30m ago)   3d");
}

TEST_F(KubectlTest, ApplyServerSideScaleAndDelete) {
  const std::string manifest = write_file("web.yaml", R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
  namespace: shop
  labels:
    app: web
spec:
  replicas: 2
  selector:
    matchLabels:
      app: web
  template:
    metadata:
      labels:
        app: web
    spec:
      containers:
      - name: nginx
        image: nginx:1.27
)");
  Result r = run({"apply", "--server-side", "-f", manifest});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "deployment.apps/web serverside-applied\n");
  ASSERT_TRUE(server_->get("/apis/apps/v1/namespaces/shop/deployments/web").has_value());

  r = run({"scale", "-n", "shop", "deployment/web", "--replicas=5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "deployment.apps/web scaled\n");
  r = run({"get", "-n", "shop", "deployment", "web", "-o", "jsonpath={.spec.replicas}"});
  EXPECT_EQ(r.out, "5");

  // The scale took .spec.replicas over: applying the manifest again conflicts until forced.
  r = run({"apply", "--server-side", "-f", manifest});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("Apply failed with 1 conflict: conflict with \"kubectl\" using apps/v1: .spec.replicas"),
            std::string::npos)
      << r.err;
  r = run({"apply", "--server-side", "--force-conflicts", "-f", manifest});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = run({"get", "-n", "shop", "deployment", "web", "-o", "jsonpath={.spec.replicas}"});
  EXPECT_EQ(r.out, "2");

  r = run({"delete", "-n", "shop", "deployment", "web"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "deployment.apps \"web\" deleted\n");
  EXPECT_FALSE(server_->get("/apis/apps/v1/namespaces/shop/deployments/web").has_value());
  r = run({"get", "-n", "shop", "deployment", "web"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(r.err, "Error from server (NotFound): deployments.apps \"web\" not found\n");
}

// kubectl create leaves the object owned by its field manager "kubectl-create" (an Update),
// and a server-side apply of a manifest that carries managed fields is refused as kube-apiserver
// refuses it.
TEST_F(KubectlTest, CreateRecordsItsManagerAndApplyRefusesManagedFields) {
  const std::string manifest = R"(apiVersion: v1
kind: ConfigMap
metadata:
  name: settings
  namespace: shop
data:
  mode: live
)";
  Result r = run({"create", "-f", write_file("settings.yaml", manifest)});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = run({"get", "--raw", "/api/v1/namespaces/shop/configmaps/settings"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(R"("manager":"kubectl-create","operation":"Update")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("f:data":{"f:mode":{}})"), std::string::npos) << r.out;

  r = run({"apply", "--server-side", "-f",
           write_file("managed.yaml", "apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: settings\n  namespace: shop\n"
                                      "  managedFields:\n  - manager: someone\n    operation: Apply\ndata:\n  mode: test\n")});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("metadata.managedFields must be nil"), std::string::npos) << r.err;
}

// A manifest with a value of the wrong type is refused as kube-apiserver's decoder refuses it,
// by create and by a server-side apply alike, and nothing is stored.
TEST_F(KubectlTest, AMistypedManifestIsRefusedWithTheDecodersText) {
  const std::string manifest = write_file("db.yaml", R"(apiVersion: apps/v1
kind: StatefulSet
metadata:
  name: db
  namespace: shop
spec:
  replicas: "three"
  selector:
    matchLabels: {app: db}
  template:
    metadata:
      labels: {app: db}
    spec:
      containers:
      - name: postgres
        image: postgres:16
)");
  Result r = run({"create", "-f", manifest});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("Error from server (BadRequest): error when creating \"" + manifest +
                       "\": StatefulSet in version \"v1\" cannot be handled as a StatefulSet: json: cannot unmarshal "
                       "string into Go struct field StatefulSetSpec.spec.replicas of type int32"),
            std::string::npos)
      << r.err;

  r = run({"apply", "--server-side", "-f", manifest});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("failed to create typed patch object (shop/db; apps/v1, Kind=StatefulSet): .spec.replicas: "
                       "expected numeric (int or float), got string"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(server_->get("/apis/apps/v1/namespaces/shop/statefulsets/db"));
}

// A running pod on a node terminates for its grace period; --force --grace-period=0 ends it.
TEST_F(KubectlTest, DeletePodLeavesItTerminatingUntilForced) {
  server_->upsert(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"api-1","namespace":"shop"},)"
                  R"("spec":{"nodeName":"node-1","terminationGracePeriodSeconds":30,)"
                  R"("containers":[{"name":"main","image":"busybox:1.36"}]},"status":{"phase":"Running"}})");
  Result r = run({"delete", "-n", "shop", "pod", "api-1", "--wait=false"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "pod \"api-1\" deleted\n");
  r = run({"get", "-n", "shop", "pod", "api-1", "--no-headers"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Terminating"), std::string::npos) << r.out;

  r = run({"delete", "-n", "shop", "pod", "api-1", "--force", "--grace-period=0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "pod \"api-1\" force deleted\n");
  EXPECT_FALSE(server_->get("/api/v1/namespaces/shop/pods/api-1").has_value());
}

// kubectl deletes in the background: the Job's pods go with it.
TEST_F(KubectlTest, DeleteJobTakesItsPods) {
  server_->create(
      R"({"apiVersion":"batch/v1","kind":"Job","metadata":{"name":"import","namespace":"shop"},"spec":{"template":{}}})");
  const std::string owners = R"([{"apiVersion":"batch/v1","kind":"Job","name":"import","controller":true,"uid":")" +
                             uid_of(*server_, "/apis/batch/v1/namespaces/shop/jobs/import") + R"("}])";
  for (const char* name : {"import-a", "import-b"}) {
    // A running pod with a grace period of a second, and one still pending.
    const bool running = name == std::string_view("import-a");
    server_->upsert(std::string(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")") + name +
                    R"(","namespace":"shop","ownerReferences":)" + owners + R"(},"spec":{)" +
                    (running ? R"("nodeName":"node-1",)" : "") +
                    R"("terminationGracePeriodSeconds":1,"containers":[{"name":"main","image":"busybox:1.36"}]},)" +
                    R"("status":{"phase":")" + (running ? "Running" : "Pending") + R"("}})");
  }
  const Result r = run({"delete", "-n", "shop", "job", "import"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "job.batch \"import\" deleted\n");
  EXPECT_EQ(r.err.find("child pods are preserved"), std::string::npos) << r.err;
  EXPECT_FALSE(server_->get("/apis/batch/v1/namespaces/shop/jobs/import").has_value());
  EXPECT_FALSE(server_->get("/api/v1/namespaces/shop/pods/import-b").has_value());
  EXPECT_TRUE(gone_in_time(*server_, "/api/v1/namespaces/shop/pods/import-a"));
}

// A Binding written by hand places a pod no scheduler placed: kubectl finds the bindings resource
// in discovery, and the pod then runs on its node. The answer is a Status of success, not the
// Binding, which kubectl names as it can. A second Binding is refused.
TEST_F(KubectlTest, CreateOfABindingPlacesAPendingPod) {
  server_->upsert(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-1"},"spec":{"podCIDR":"10.244.1.0/24"},)"
                  R"("status":{"conditions":[{"type":"Ready","status":"True"}]}})");
  server_->upsert(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"queue-1","namespace":"shop"},)"
                  R"("spec":{"nodeSelector":{"disk":"nvme"},"containers":[{"name":"main","image":"busybox:1.36"}]},)"
                  R"("status":{"phase":"Pending"}})");
  const std::string manifest = write_file("binding.yaml", R"(apiVersion: v1
kind: Binding
metadata:
  name: queue-1
  namespace: shop
target:
  apiVersion: v1
  kind: Node
  name: node-1
)");
  Result r = run({"create", "-f", manifest});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "status/<unknown> created\n");
  r = run({"get", "pod", "-n", "shop", "queue-1", "-o", "jsonpath={.spec.nodeName} {.status.phase}"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "node-1 Running");

  r = run({"create", "-f", manifest});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find(R"(Operation cannot be fulfilled on pods/binding "queue-1": pod queue-1 is already assigned to node "node-1")"),
            std::string::npos)
      << r.err;
}

TEST_F(KubectlTest, LogsFollowStreamsNewLines) {
  const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600));  // 2026-01-01
  for (int i = 1; i <= 3; ++i) {
    server_->append_log("default", "web-1", "main", "line " + std::to_string(i), start + std::chrono::seconds(i));
  }
  Running logs(*server_, {"logs", "-f", "web-1", "--tail=2", "--timestamps"});
  EXPECT_EQ(logs.next_line(), "2026-01-01T00:00:02.000000000Z line 2");
  EXPECT_EQ(logs.next_line(), "2026-01-01T00:00:03.000000000Z line 3");
  server_->append_log("default", "web-1", "main", "line 4", start + std::chrono::seconds(4));
  EXPECT_EQ(logs.next_line(), "2026-01-01T00:00:04.000000000Z line 4");
}

TEST_F(KubectlTest, GetRawMetricsGivesTheMetricsList) {
  server_->upsert(R"({"kind":"PodMetrics","apiVersion":"metrics.k8s.io/v1beta1","metadata":{"name":"web-1",)"
                  R"("namespace":"default","creationTimestamp":"2026-01-01T00:00:00Z"},"timestamp":"2026-01-01T00:00:00Z",)"
                  R"("window":"15s","containers":[{"name":"main","usage":{"cpu":"3m","memory":"12Mi"}}]})");
  const Result r = run({"get", "--raw", "/apis/metrics.k8s.io/v1beta1/pods"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            R"({"kind":"PodMetricsList","apiVersion":"metrics.k8s.io/v1beta1","metadata":{},"items":[)"
            R"({"metadata":{"name":"web-1",)"
            R"("namespace":"default","creationTimestamp":"2026-01-01T00:00:00Z"},"timestamp":"2026-01-01T00:00:00Z",)"
            R"("window":"15s","containers":[{"name":"main","usage":{"cpu":"3m","memory":"12Mi"}}]}]})");
}

}  // namespace
}  // namespace api_server_test
