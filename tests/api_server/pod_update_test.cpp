// A Pod's spec changes after its creation only where kube-apiserver lets it (ValidatePodUpdate):
// images, activeDeadlineSeconds, added tolerations, a negative terminationGracePeriodSeconds
// set to 1, removed scheduling gates. Any other change is Forbidden with a diff of the Pod's `spec`.
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

const std::string pod_path = "/api/v1/namespaces/default/pods/web";

std::string pod_json() {
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"default"},"spec":{)"
         R"("containers":[{"name":"app","image":"nginx:1.26","env":[{"name":"TOKEN","value":"old-token"}]}],)"
         R"("activeDeadlineSeconds":600,"terminationGracePeriodSeconds":-1,"schedulingGates":[{"name":"wait"}],)"
         R"("tolerations":[{"key":"a","operator":"Exists","effect":"NoExecute","tolerationSeconds":30}]}})";
}

const std::string forbidden_spec =
    R"(Pod "web" is invalid: spec: Forbidden: pod updates may not change fields other than `spec.containers[*].image`,)"
    R"(`spec.initContainers[*].image`,`spec.activeDeadlineSeconds`,`spec.tolerations` (only additions to existing )"
    R"(tolerations),`spec.terminationGracePeriodSeconds` (allow it to be set to 1 if it was previously negative))"
    "\n  core.PodSpec{\n";

TEST(PodUpdateTest, OnlyWhatUpstreamLetsChangeChanges) {
  struct Case {
    const char* name;
    std::string patch;  // a merge patch of the Pod's `spec`
    int status;
    std::string message;  // its beginning
  };
  const Case cases[] = {
      {"image", R"({"containers":[{"name":"app","image":"nginx:1.27","env":[{"name":"TOKEN","value":"old-token"}]}]})",
       200, ""},
      {"lower deadline", R"({"activeDeadlineSeconds":300})", 200, ""},
      {"added toleration",
       R"({"tolerations":[{"key":"a","operator":"Exists","effect":"NoExecute","tolerationSeconds":60},)"
       R"({"key":"b","operator":"Exists"}]})",
       200, ""},
      {"grace period of 1 after a negative one", R"({"terminationGracePeriodSeconds":1})", 200, ""},
      {"removed scheduling gate", R"({"schedulingGates":null})", 200, ""},
      {"deleted default", R"({"dnsPolicy":null})", 200, ""},
      {"env", R"({"containers":[{"name":"app","image":"nginx:1.26","env":[{"name":"TOKEN","value":"new-token"}]}]})",
       422, forbidden_spec},
      {"higher deadline", R"({"activeDeadlineSeconds":900})", 422,
       R"(Pod "web" is invalid: spec.activeDeadlineSeconds: Invalid value: 900: must be less than or equal to previous value)"},
      {"removed toleration", R"({"tolerations":[]})", 422,
       R"(Pod "web" is invalid: spec.tolerations: Forbidden: existing toleration can not be modified except its tolerationSeconds)"},
      {"added scheduling gate", R"({"schedulingGates":[{"name":"wait"},{"name":"more"}]})", 422,
       R"(Pod "web" is invalid: spec.schedulingGates[1].name: Forbidden: only deletion is allowed, but found new scheduling gate 'more')"},
      {"added container", R"({"containers":[{"name":"app","image":"nginx:1.26"},{"name":"b","image":"busybox"}]})", 422,
       R"(Pod "web" is invalid: spec.containers: Forbidden: pod updates may not add or remove containers)"},
      {"node selector", R"({"nodeSelector":{"disk":"ssd"}})", 422, forbidden_spec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto server = ApiServer::start();
    server->upsert(pod_json());
    const Answer a = request(*server, "PATCH", pod_path, R"({"spec":)" + c.patch + "}", "application/merge-patch+json");
    ASSERT_EQ(a.status, c.status) << a.body;
    if (c.status != 422) continue;
    const json::value status = json::parse(a.body);
    const std::string message(status.at("message").as_string());
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    if (c.message == forbidden_spec) {
      // The diff shows the whole spec's values, the stored and the written ones, as upstream's does.
      if (std::string(c.name) == "env") {
        EXPECT_NE(message.find("old-token"), std::string::npos) << message;
        EXPECT_NE(message.find("new-token"), std::string::npos) << message;
      }
      const json::value& cause = status.at_pointer("/details/causes/0");
      EXPECT_EQ(cause.at("field"), "spec");
      EXPECT_EQ(cause.at("reason"), "FieldValueForbidden");
      EXPECT_EQ(std::string(cause.at("message").as_string()), message.substr(message.find("Forbidden: ")));
    }
  }
}

}  // namespace
}  // namespace api_server_test
