// A Pod's spec changes after its creation only where kube-apiserver lets it (ValidatePodUpdate):
// images, activeDeadlineSeconds, added tolerations, a negative terminationGracePeriodSeconds
// set to 1, removed scheduling gates, and while it has scheduling gates (since 1.30) added
// nodeSelector entries and node affinity requirements. Any other change is Forbidden with a diff
// of the Pod's `spec`.
#include <string>
#include <string_view>

#include <boost/json.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

// Path of the single Pod each case stores and patches.
const std::string pod_path = "/api/v1/namespaces/default/pods/web";

// An affinity whose node affinity requires one of `terms`.
std::string affinity(std::string_view terms) {
  // Doubled braces are fmt escapes for literal ones. terms is inserted as the nodeSelectorTerms
  // array.
  return fmt::format(R"({{"nodeAffinity":{{"requiredDuringSchedulingIgnoredDuringExecution":{{"nodeSelectorTerms":{}}}}}}})",
                     terms);
}
// One required term, zone In [a], which the affinity cases extend or change.
constexpr std::string_view ZONE_A = R"([{"matchExpressions":[{"key":"zone","operator":"In","values":["a"]}]}])";

// Builds the stored Pod. gated inserts a scheduling gate named "wait"; otherwise the empty string
// leaves the spec without gates. The baseline has deadline 600, grace period -1, one toleration of
// 30 seconds and nodeSelector disk=ssd.
std::string pod_json(bool gated) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"web","namespace":"default"}},"spec":{{)"
      R"("containers":[{{"name":"app","image":"nginx:1.26","env":[{{"name":"TOKEN","value":"old-token"}}]}}],)"
      R"("activeDeadlineSeconds":600,"terminationGracePeriodSeconds":-1,{})"
      R"("nodeSelector":{{"disk":"ssd"}},"affinity":{},)"
      R"("tolerations":[{{"key":"a","operator":"Exists","effect":"NoExecute","tolerationSeconds":30}}]}}}})",
      gated ? R"("schedulingGates":[{"name":"wait"}],)" : "", affinity(ZONE_A));
}

// Only this prefix, up to the start of the diff, is compared. The diff lines after it differ from
// case to case.
const std::string forbidden_spec =
    R"(Pod "web" is invalid: spec: Forbidden: pod updates may not change fields other than `spec.containers[*].image`,)"
    R"(`spec.initContainers[*].image`,`spec.activeDeadlineSeconds`,`spec.tolerations` (only additions to existing )"
    R"(tolerations),`spec.terminationGracePeriodSeconds` (allow it to be set to 1 if it was previously negative))"
    "\n  core.PodSpec{\n";

TEST(PodUpdateTest, OnlyWhatUpstreamLetsChangeChanges) {
  // A patch of the Pod's spec with its expected status and message prefix. gated defaults to true,
  // so only the cases that pass false store a Pod without gates.
  struct Case {
    const char* name;
    std::string patch;  // a merge patch of the Pod's `spec`
    int status;
    std::string message;  // its beginning
    bool gated = true;    // the stored Pod waits for a scheduling gate
  };
  // The numbers are relative to the stored Pod. A deadline of 300 is below 600, and 900 is above
  // it. The toleration stays and only its seconds change, 30 to 60. A grace period of 1 is allowed
  // only because the stored one is -1.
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
      {"node selector entry added while gated", R"({"nodeSelector":{"cpu":"arm"}})", 200, ""},
      {"node selector entry added to a Pod without gates", R"({"nodeSelector":{"cpu":"arm"}})", 422, forbidden_spec,
       false},
      {"node selector entry changed while gated", R"({"nodeSelector":{"disk":"hdd"}})", 422,
       R"(Pod "web" is invalid: spec.nodeSelector: Invalid value: {"disk":"hdd"}: )"
       R"(only additions to spec.nodeSelector are allowed (no mutations or deletions))"},
      {"node selector entry deleted while gated", R"({"nodeSelector":{"disk":null,"cpu":"arm"}})", 422,
       R"(Pod "web" is invalid: spec.nodeSelector: Invalid value: {"cpu":"arm"}: )"
       R"(only additions to spec.nodeSelector are allowed (no mutations or deletions))"},
      {"requirement added to a required term while gated",
       R"({"affinity":)" +
           affinity(R"([{"matchExpressions":[{"key":"zone","operator":"In","values":["a"]},{"key":"gpu","operator":"Exists"}]}])") +
           "}",
       200, ""},
      {"preferred term added while gated",
       R"({"affinity":{"nodeAffinity":{"preferredDuringSchedulingIgnoredDuringExecution":[{"weight":1,)"
       R"("preference":{"matchExpressions":[{"key":"disk","operator":"In","values":["ssd"]}]}}]}}})",
       200, ""},
      {"required term changed while gated",
       R"({"affinity":)" + affinity(R"([{"matchExpressions":[{"key":"zone","operator":"In","values":["b"]}]}])") + "}",
       422,
       R"(Pod "web" is invalid: spec.affinity.nodeAffinity.requiredDuringSchedulingIgnoredDuringExecution.nodeSelectorTerms[0]: )"
       R"(Invalid value: {"MatchExpressions":[{"Key":"zone","Operator":"In","Values":["b"]}],"MatchFields":null}: )"
       R"(only additions are allowed (no mutations or deletions))"},
      {"required term added while gated",
       R"({"affinity":)" +
           affinity(R"([{"matchExpressions":[{"key":"zone","operator":"In","values":["a"]}]},{"matchFields":[{"key":"metadata.name","operator":"In","values":["n1"]}]}])") +
           "}",
       422,
       R"(Pod "web" is invalid: spec.affinity.nodeAffinity.requiredDuringSchedulingIgnoredDuringExecution.nodeSelectorTerms: )"
       R"(Invalid value: [{"MatchExpressions":[{"Key":"zone","Operator":"In","Values":["a"]}],"MatchFields":null},)"
       R"({"MatchExpressions":null,"MatchFields":[{"Key":"metadata.name","Operator":"In","Values":["n1"]}]}]: )"
       R"(no additions/deletions to non-empty NodeSelectorTerms list are allowed)"},
      {"requirement added to a Pod without gates",
       R"({"affinity":)" +
           affinity(R"([{"matchExpressions":[{"key":"zone","operator":"In","values":["a"]},{"key":"gpu","operator":"Exists"}]}])") +
           "}",
       422, forbidden_spec, false},
  };
  // Each case starts its own server, so no case sees another's write.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto server = ApiServer::start();
    server->upsert(pod_json(c.gated));
    // The case's patch is nested under "spec" before sending.
    const Answer a = request(*server, "PATCH", pod_path, R"({"spec":)" + c.patch + "}", "application/merge-patch+json");
    ASSERT_EQ(a.status, c.status) << a.body;
    // For accepted writes only the status is checked.
    if (c.status != 422) continue;
    const json::value status = json::parse(a.body);
    const std::string message(status.at("message").as_string());
    // A prefix comparison: substr clips the message to the expected length.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    if (c.message == forbidden_spec) {
      // The diff shows the whole spec's values, the stored and the written ones, as upstream's does.
      if (std::string(c.name) == "env") {
        EXPECT_NE(message.find("old-token"), std::string::npos) << message;
        EXPECT_NE(message.find("new-token"), std::string::npos) << message;
      }
      // The first cause of the Status details must describe the same forbidden change.
      const json::value& cause = status.at_pointer("/details/causes/0");
      EXPECT_EQ(cause.at("field"), "spec");
      EXPECT_EQ(cause.at("reason"), "FieldValueForbidden");
      // The cause's message is the top-level message from "Forbidden: " on, that is, without its
      // leading "Pod "web" is invalid: spec: ".
      EXPECT_EQ(std::string(cause.at("message").as_string()), message.substr(message.find("Forbidden: ")));
    }
  }
}

}  // namespace
}  // namespace api_server_test
