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

}  // namespace
}  // namespace api_server_test
