// Requests a real API server refuses get the same Status answers here, never a crash.
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

class StatusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = ApiServer::start().release();
    server_->upsert(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"default"},)"
                    R"("spec":{"containers":[{"name":"main","image":"nginx"},{"name":"sidecar","image":"envoy"}]}})");
  }
  static void TearDownTestSuite() { delete server_; }
  static ApiServer* server_;
};

ApiServer* StatusTest::server_ = nullptr;

TEST_F(StatusTest, RefusedRequestsGetStatusObjects) {
  const std::string pods = "/api/v1/namespaces/default/pods";
  const std::string stale_pod =
      R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","resourceVersion":"1"},"spec":{}})";
  struct Case {
    const char* what;
    std::string method;
    std::string target;
    std::string body;
    std::string content_type;
    Auth auth;
    int code;
    std::string reason;
    std::string message;  // a message ending in "…" is compared by its beginning
  };
  const Case cases[] = {
      {"unknown group version", "GET", "/api/v2", "", "", Auth::Certificate, 404, "NotFound",
       "the server could not find the requested resource"},
      {"unknown resource", "GET", "/apis/apps/v1/namespaces/default/gadgets", "", "", Auth::Certificate, 404,
       "NotFound", "the server could not find the requested resource"},
      {"namespace on a cluster resource", "GET", "/api/v1/namespaces/default/nodes", "", "", Auth::Certificate, 404,
       "NotFound", "the server could not find the requested resource"},
      {"missing pod", "GET", pods + "/missing", "", "", Auth::Certificate, 404, "NotFound",
       "pods \"missing\" not found"},
      {"missing deployment", "DELETE", "/apis/apps/v1/namespaces/default/deployments/gone", "", "",
       Auth::Certificate, 404, "NotFound", "deployments.apps \"gone\" not found"},
      {"malformed JSON", "POST", pods, "{\"apiVersion\": ", "application/json", Auth::Certificate, 400, "BadRequest",
       "the body of the request could not be decoded: json parse error: …"},
      {"wrong kind", "POST", pods, R"({"apiVersion":"v1","kind":"Service","metadata":{"name":"x"}})",
       "application/json", Auth::Certificate, 400, "BadRequest",
       "the kind in the data (Service) does not match the expected kind (Pod)"},
      {"existing name", "POST", pods, R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web"}})",
       "application/json", Auth::Certificate, 409, "AlreadyExists", "pods \"web\" already exists"},
      {"missing namespace", "POST", "/api/v1/namespaces/nowhere/pods",
       R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"a"}})", "application/json", Auth::Certificate, 404,
       "NotFound", "namespaces \"nowhere\" not found"},
      {"invalid name", "POST", pods, R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"Web_1"}})",
       "application/json", Auth::Certificate, 422, "Invalid",
       "Pod \"Web_1\" is invalid: metadata.name: Invalid value: \"Web_1\": a lowercase RFC 1123 subdomain …"},
      {"name differs from the path", "PUT", pods + "/web",
       R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"other"}})", "application/json", Auth::Certificate,
       400, "BadRequest", "the name of the object (other) does not match the name on the URL (web)"},
      {"stale update", "PUT", pods + "/web", stale_pod, "application/json", Auth::Certificate, 409, "Conflict",
       "Operation cannot be fulfilled on pods \"web\": the object has been modified; please apply your changes to "
       "the latest version and try again"},
      {"stale merge patch", "PATCH", pods + "/web", R"({"metadata":{"resourceVersion":"1","labels":{"a":"b"}}})",
       "application/merge-patch+json", Auth::Certificate, 409, "Conflict", "Operation cannot be fulfilled on …"},
      {"patch that is no object", "PATCH", pods + "/web", "[1,2]", "application/merge-patch+json",
       Auth::Certificate, 400, "BadRequest", "error decoding patch: …"},
      {"unknown patch type", "PATCH", pods + "/web", "[]", "application/json-patch+json", Auth::Certificate, 415,
       "UnsupportedMediaType", "the server does not support patch type application/json-patch+json…"},
      {"apply without manager", "PATCH", pods + "/web", "apiVersion: v1\nkind: Pod\n", "application/apply-patch+yaml",
       Auth::Certificate, 400, "BadRequest", "fieldManager is required for apply requests"},
      {"malformed YAML", "PATCH", pods + "/web?fieldManager=tirzo", "kind: [Pod", "application/apply-patch+yaml",
       Auth::Certificate, 400, "BadRequest", "error converting YAML to JSON: …"},
      {"YAML alias", "PATCH", pods + "/web?fieldManager=tirzo",
       "apiVersion: v1\nkind: Pod\nmetadata: &m {name: web}\nspec: *m\n", "application/apply-patch+yaml",
       Auth::Certificate, 400, "BadRequest", "error converting YAML to JSON: YAML aliases are not accepted"},
      {"stale apply", "PATCH", pods + "/web?fieldManager=tirzo&force=true",
       "apiVersion: v1\nkind: Pod\nmetadata:\n  name: web\n  resourceVersion: \"1\"\n",
       "application/apply-patch+yaml", Auth::Certificate, 409, "Conflict", "Operation cannot be fulfilled on …"},
      {"bad label selector", "GET", pods + "?labelSelector=app%20in%20(a", "", "", Auth::Certificate, 400,
       "BadRequest", "unable to parse requirement: found '', expected: ',' or ')'…"},
      {"unsupported field", "GET", pods + "?fieldSelector=spec.color%3Dblue", "", "", Auth::Certificate, 400,
       "BadRequest", "field label not supported: spec.color"},
      {"field selector without operator", "GET", pods + "?fieldSelector=spec.nodeName", "", "", Auth::Certificate, 400,
       "BadRequest", "invalid selector: 'spec.nodeName'; can't understand 'spec.nodeName'"},
      {"bad resource version", "GET", pods + "?watch=1&resourceVersion=abc", "", "", Auth::Certificate, 400,
       "BadRequest", "resourceVersion: Invalid value: \"abc\": must be a number"},
      {"log of an unnamed container", "GET", pods + "/web/log", "", "", Auth::Certificate, 400, "BadRequest",
       "a container name must be specified for pod web, choose one of: [main sidecar]"},
      {"log of an unknown container", "GET", pods + "/web/log?container=nope", "", "", Auth::Certificate, 400,
       "BadRequest", "container nope is not valid for pod web"},
      {"writing metrics", "POST", "/apis/metrics.k8s.io/v1beta1/namespaces/default/pods", "{}", "application/json",
       Auth::Certificate, 405, "MethodNotAllowed", "the server does not allow this method on the requested resource"},
      {"no credentials", "GET", pods, "", "", Auth::None, 401, "Unauthorized", "Unauthorized"},
      {"wrong token", "GET", pods, "", "", Auth::WrongToken, 401, "Unauthorized", "Unauthorized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = request(*server_, c.method, c.target, c.body, c.content_type, c.auth);
    EXPECT_EQ(a.status, c.code);
    EXPECT_EQ(a.content_type, "application/json");
    const json::value status = json::parse(a.body);
    EXPECT_EQ(status.at("kind"), "Status");
    EXPECT_EQ(status.at("apiVersion"), "v1");
    EXPECT_EQ(status.at("status"), "Failure");
    EXPECT_EQ(status.at("code"), c.code);
    EXPECT_EQ(status.at("reason").as_string(), c.reason);
    const std::string message(status.at("message").as_string());
    const std::string ellipsis = "…";
    if (c.message.ends_with(ellipsis)) {
      EXPECT_TRUE(message.starts_with(c.message.substr(0, c.message.size() - ellipsis.size()))) << message;
    } else {
      EXPECT_EQ(message, c.message);
    }
  }
  // None of that changed the pod, and the server still answers.
  const Answer pod = request(*server_, "GET", pods + "/web", "", "", Auth::Token);
  ASSERT_EQ(pod.status, 200);
  EXPECT_EQ(json::parse(pod.body).at("metadata").at("resourceVersion"), json::parse(*server_->get(pods + "/web")).at("metadata").at("resourceVersion"));
  EXPECT_FALSE(json::parse(pod.body).at("metadata").as_object().contains("labels"));
}

// Pod logs as kube-apiserver and the kubelet answer them: a pod without a node has nothing to
// stream (204); otherwise the container's status decides between its log and the kubelet's refusal,
// a 400 BadRequest with the kubelet's text.
TEST(PodLogs, AnswerFromTheNodeAndTheContainersStatus) {
  auto server = ApiServer::start();
  const std::string terminated_before = R"("lastState":{"terminated":{"exitCode":1,"containerID":"containerd://d"}})";
  struct Case {
    const char* pod;
    std::string node;    // empty: not scheduled
    std::string status;  // the fields of the container's status beside its name; empty: no status
    std::string query;
    int code;
    std::string answer;  // the log, or the Status message
  };
  const Case cases[] = {
      {"unscheduled", "", "", "", 204, ""},
      {"unscheduled-previous", "", "", "&previous=true", 204, ""},
      {"running", "node-1", R"("state":{"running":{}})", "", 200, "line\n"},
      {"creating", "node-1", R"("state":{"waiting":{"reason":"ContainerCreating"}})", "", 400,
       R"(container "main" in pod "creating" is waiting to start: ContainerCreating)"},
      {"initializing", "node-1", R"("state":{"waiting":{"reason":"PodInitializing"}})", "", 400,
       R"(container "main" in pod "initializing" is waiting to start: PodInitializing)"},
      {"pull-failed", "node-1", R"("state":{"waiting":{"reason":"ErrImagePull"}})", "", 400,
       R"(container "main" in pod "pull-failed" is waiting to start: image can't be pulled)"},
      {"pull-backoff", "node-1", R"("state":{"waiting":{"reason":"ImagePullBackOff"}})", "", 400,
       R"(container "main" in pod "pull-backoff" is waiting to start: trying and failing to pull image)"},
      {"no-state", "node-1", R"("state":{})", "", 400,
       R"(container "main" in pod "no-state" is waiting to start - no logs yet)"},
      {"no-status", "node-1", "", "", 400, R"(container "main" in pod "no-status" is not available)"},
      {"crash-loop", "node-1", R"("state":{"waiting":{"reason":"CrashLoopBackOff"}},)" + terminated_before, "", 200,
       "line\n"},
      {"done", "node-1", R"("state":{"terminated":{"exitCode":0,"containerID":"containerd://c"}})", "", 200, "line\n"},
      {"gone", "node-1", R"("state":{"terminated":{"exitCode":0}})", "", 400,
       R"(container "main" in pod "gone" is terminated)"},
      {"no-previous", "node-1", R"("state":{"running":{}})", "&previous=true", 400,
       R"(previous terminated container "main" in pod "no-previous" not found)"},
      {"restarted", "node-1", R"("state":{"running":{}},)" + terminated_before, "&previous=true", 200, "line\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pod);
    json::object pod{{"apiVersion", "v1"},
                     {"kind", "Pod"},
                     {"metadata", {{"name", c.pod}, {"namespace", "default"}}},
                     {"spec", {{"containers", json::array{{{"name", "main"}, {"image", "nginx"}}}}}}};
    if (!c.node.empty()) pod["spec"].as_object()["nodeName"] = c.node;
    if (!c.status.empty()) {
      pod["status"] = json::parse(R"({"containerStatuses":[{"name":"main",)" + c.status + "}]}");
    }
    server->upsert(json::serialize(pod));
    server->append_log("default", c.pod, "main", "line");
    const Answer a =
        request(*server, "GET", std::string("/api/v1/namespaces/default/pods/") + c.pod + "/log?container=main" + c.query,
                "", "");
    EXPECT_EQ(a.status, c.code);
    if (c.code == 400) {
      const json::value status = json::parse(a.body);
      EXPECT_EQ(status.at("reason"), "BadRequest");
      EXPECT_EQ(status.at("message").as_string(), c.answer);
    } else {
      EXPECT_EQ(a.body, c.answer);
    }
  }
}

}  // namespace
}  // namespace api_server_test
