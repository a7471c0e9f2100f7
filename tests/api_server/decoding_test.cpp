// Typed decoding and the validation of required fields, as kube-apiserver 1.33 does them on
// create, update, every patch and server-side apply: the codes and texts are upstream's (the
// JSON decoder and the unstructured converter, apiserver's endpoints/handlers, structured-merge-
// diff, pkg/apis/core and apps validation), and what is stored is the canonical form.
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

// Collection paths in the default namespace; the cases post to these or patch objects under them.
const std::string deployments = "/apis/apps/v1/namespaces/default/deployments";
const std::string pods = "/api/v1/namespaces/default/pods";
const std::string secrets = "/api/v1/namespaces/default/secrets";
const std::string events = "/api/v1/namespaces/default/events";

// The Deployment every case starts from: it is deleted and created again before each case, with
// two replicas and one nginx container.
const std::string web_json =
    R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web"},"spec":{"replicas":2,)"
    R"("selector":{"matchLabels":{"app":"web"}},"template":{"metadata":{"labels":{"app":"web"}},)"
    R"("spec":{"containers":[{"name":"nginx","image":"nginx:1.27"}]}}}})";

// A pod whose one container is `container`.
std::string pod(const std::string& container) {
  // The pod is always named p, so created lists pods + "/p" and the messages quote "p".
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"p"},"spec":{"containers":[)" + container + "]}}";
}

// Both arguments are pasted in as YAML text: "\"three\"" gives replicas a quoted string, "3.0" a
// float, and "{enabled: true}" a flow map whose label value is a boolean.
std::string statefulset_yaml(const std::string& replicas, const std::string& labels) {
  return "apiVersion: apps/v1\nkind: StatefulSet\nmetadata:\n  name: db\n  labels: " + labels +
         "\nspec:\n  replicas: " + replicas +
         "\n  selector:\n    matchLabels: {app: db}\n  template:\n    metadata:\n      labels: {app: db}\n"
         "    spec:\n      containers:\n      - {name: postgres, image: 'postgres:16'}\n";
}

// An apply body for the existing web Deployment that names only replicas and the nginx image;
// web_apply fills in the placeholders.
const std::string web_apply_yaml = R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
spec:
  replicas: %REPLICAS%
  template:
    spec:
      containers:
      - name: nginx
        image: %IMAGE%
)";

// Fills each placeholder once: 10 and 7 are the lengths of "%REPLICAS%" and "%IMAGE%". The
// template must hold both, since a find that returns npos makes replace throw std::out_of_range.
std::string web_apply(const std::string& replicas, const std::string& image) {
  std::string out = web_apply_yaml;
  out.replace(out.find("%REPLICAS%"), 10, replicas);
  out.replace(out.find("%IMAGE%"), 7, image);
  return out;
}

// A Widget definition whose schema keeps unknown fields. It exists only so a strategic merge patch
// can aim at a custom resource, and that case expects 415 even though no widget "w" is ever
// created.
const std::string widget_definition = R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition",
  "metadata":{"name":"widgets.example.com"},"spec":{"group":"example.com","scope":"Namespaced",
  "names":{"plural":"widgets","singular":"widget","kind":"Widget"},"versions":[{"name":"v1","served":true,"storage":true,
  "schema":{"openAPIV3Schema":{"type":"object","x-kubernetes-preserve-unknown-fields":true}}}]}})";

// The shared start of the JSON decoder's type errors; each case appends the Go field path and
// type.
const std::string not_int32 = "json: cannot unmarshal string into Go struct field ";

// Each test gets its own server with the Widget definition already created.
class DecodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = ApiServer::start();
    // An ASSERT in SetUp stops the test before its body if the definition is not created.
    ASSERT_EQ(request(*server_, "POST", "/apis/apiextensions.k8s.io/v1/customresourcedefinitions", widget_definition).status,
              201);
  }

  std::unique_ptr<ApiServer> server_;
};

// Each case sends one request against a freshly created web Deployment. It then checks either the
// refusal's Status and that nothing changed, or one member of the object written and that the
// answer matches the store.
TEST_F(DecodingTest, ValuesAreDecodedAsTheirFieldsTypes) {
  struct Case {
    const char* what;
    std::string method;
    std::string target;
    // The request's media type, which decides how the body is decoded: JSON, YAML, merge patch,
    // strategic merge patch or apply patch.
    std::string content_type;
    std::string body;
    // At 400 or above the answer must be a Status and nothing may change; below 400, the stored
    // member is compared.
    int status;
    // A refusal's message; "…" stands for the quoted patched object.
    std::string message;
    // After a write: the member at this JSON pointer of the object written, as JSON.
    std::string pointer;
    // The expected member as JSON text; it is empty for refusals, where it is never read.
    std::string stored;
  };
  // The patched object's name is empty in these messages, hence the two quotes before "is
  // invalid".
  const std::string patched = " \"\" is invalid: patch: Invalid value: ";
  // Canonical forms from the successful cases: 1.5Gi is stored as 1536Mi, 1024Mi as 1Gi, 1000m as
  // 1, 2000k as 2M and a cpu of 0.5 as 500m. 12:00:00.75+02:00 is stored as 10:00:00Z with the
  // fraction dropped, 00:30:00.123456-01:00 as 01:30:00.123456Z, and YAML's 3.0 as 3. Wrong types
  // are refused with 400 on create and update, 422 on merge and strategic patches, and 500 on
  // apply.
  const std::vector<Case> cases = {
      {"create: a string for an int32", "POST", "/apis/apps/v1/namespaces/default/statefulsets", "application/yaml",
       statefulset_yaml("\"three\"", "{}"), 400,
       "StatefulSet in version \"v1\" cannot be handled as a StatefulSet: " + not_int32 +
           "StatefulSetSpec.spec.replicas of type int32"},
      {"create: a fraction for an int32", "POST", deployments, "application/json",
       R"({"metadata":{"name":"web2"},"spec":{"replicas":1.5}})", 400,
       "Deployment in version \"v1\" cannot be handled as a Deployment: json: cannot unmarshal number 1.5 into Go "
       "struct field DeploymentSpec.spec.replicas of type int32"},
      {"create: a port as a string, in a list", "POST", pods, "application/json",
       pod(R"({"name":"db","image":"postgres:16","ports":[{"containerPort":"5432"}]})"), 400,
       "Pod in version \"v1\" cannot be handled as a Pod: " + not_int32 +
           "ContainerPort.spec.containers.ports.containerPort of type int32"},
      {"create: a label as a boolean", "POST", "/apis/apps/v1/namespaces/default/statefulsets", "application/yaml",
       statefulset_yaml("1", "{enabled: true}"), 400,
       "StatefulSet in version \"v1\" cannot be handled as a StatefulSet: json: cannot unmarshal bool into Go struct "
       "field ObjectMeta.metadata.labels of type string"},
      {"create: a label as a number", "POST", "/apis/apps/v1/namespaces/default/statefulsets", "application/yaml",
       statefulset_yaml("1", "{version: 1.0}"), 400,
       "StatefulSet in version \"v1\" cannot be handled as a StatefulSet: json: cannot unmarshal number into Go "
       "struct field ObjectMeta.metadata.labels of type string"},
      {"create from YAML: 3.0 is a whole number", "POST", "/apis/apps/v1/namespaces/default/statefulsets",
       "application/yaml", statefulset_yaml("3.0", "{}"), 201, "", "/spec/replicas", "3"},
      {"create: an IntOrString as a boolean", "POST", "/api/v1/namespaces/default/services", "application/json",
       R"({"metadata":{"name":"svc"},"spec":{"ports":[{"port":80,"targetPort":true}]}})", 400,
       "Service in version \"v1\" cannot be handled as a Service: json: cannot unmarshal bool into Go value of type "
       "int32"},
      {"create: bad base64", "POST", secrets, "application/json", R"({"metadata":{"name":"s"},"data":{"k":"a$bc"}})",
       400, "Secret in version \"v1\" cannot be handled as a Secret: illegal base64 data at input byte 1"},
      {"create: base64 without padding", "POST", secrets, "application/json",
       R"({"metadata":{"name":"s"},"data":{"k":"QQ"}})", 400,
       "Secret in version \"v1\" cannot be handled as a Secret: illegal base64 data at input byte 0"},
      {"create: base64 over lines is stored in one", "POST", secrets, "application/json",
       R"({"metadata":{"name":"s"},"data":{"k":"QUJD\nREVG\r\nR0g="}})", 201, "", "/data/k", R"("QUJDREVGR0g=")"},
      {"create: an unreadable quantity", "POST", pods, "application/json",
       pod(R"({"name":"db","image":"postgres:16","resources":{"limits":{"memory":"lots"}}})"), 400,
       "Pod in version \"v1\" cannot be handled as a Pod: quantities must match the regular expression "
       "'^([+-]?[0-9.]+)([eEinumkKMGTP]*[-+]?[0-9]*)$'"},
      {"create: quantities in canonical form", "POST", pods, "application/json",
       pod(R"({"name":"db","image":"postgres:16","resources":{"limits":{"memory":"1.5Gi","cpu":0.5},)"
           R"("requests":{"memory":"1024Mi","cpu":"1000m","ephemeral-storage":"2000k"}}})"),
       201, "", "/spec/containers/0/resources",
       R"({"limits":{"memory":"1536Mi","cpu":"500m"},"requests":{"memory":"1Gi","cpu":"1","ephemeral-storage":"2M"}})"},
      {"create: a time in UTC seconds", "POST", events, "application/json",
       R"({"metadata":{"name":"e"},"firstTimestamp":"2024-05-01T12:00:00.75+02:00"})", 201, "", "/firstTimestamp",
       R"("2024-05-01T10:00:00Z")"},
      {"create: a micro time in UTC microseconds", "POST", events, "application/json",
       R"({"metadata":{"name":"e"},"eventTime":"2024-05-01T00:30:00.123456-01:00"})", 201, "", "/eventTime",
       R"("2024-05-01T01:30:00.123456Z")"},
      {"create: an unreadable time", "POST", events, "application/json",
       R"({"metadata":{"name":"e"},"firstTimestamp":"2024-13-01T00:00:00Z"})", 400,
       "Event in version \"v1\" cannot be handled as a Event: parsing time \"2024-13-01T00:00:00Z\": month out of "
       "range"},
      {"create: a micro time without its fraction", "POST", events, "application/json",
       R"({"metadata":{"name":"e"},"eventTime":"2024-05-01T10:00:00Z"})", 400,
       "Event in version \"v1\" cannot be handled as a Event: parsing time \"2024-05-01T10:00:00Z\" as "
       "\"2006-01-02T15:04:05.000000Z07:00\": cannot parse \"Z\" as \".000000\""},
      {"create: a container without an image", "POST", pods, "application/json", pod(R"({"name":"db"})"), 422,
       "Pod \"p\" is invalid: spec.containers[0].image: Required value"},
      {"create: a container without name and image", "POST", pods, "application/json", pod(R"({"image":""})"), 422,
       "Pod \"p\" is invalid: [spec.containers[0].name: Required value, spec.containers[0].image: Required value]"},
      {"create: a selector that does not select the template", "POST", deployments, "application/json",
       R"({"metadata":{"name":"web2"},"spec":{"selector":{"matchLabels":{"app":"web"}},)"
       R"("template":{"metadata":{"labels":{"app":"other","tier":"front"}},)"
       R"("spec":{"containers":[{"name":"nginx","image":"nginx"}]}}}})",
       422,
       "Deployment.apps \"web2\" is invalid: spec.template.metadata.labels: Invalid value: "
       "map[string]string{\"app\":\"other\", \"tier\":\"front\"}: `selector` does not match template `labels`"},
      {"create: no selector", "POST", deployments, "application/json",
       R"({"metadata":{"name":"web2"},"spec":{"template":{"metadata":{"labels":{"app":"web"}},)"
       R"("spec":{"containers":[{"name":"nginx","image":"nginx"}]}}}})",
       422,
       "Deployment.apps \"web2\" is invalid: [spec.selector: Required value, spec.template.metadata.labels: Invalid "
       "value: map[string]string{\"app\":\"web\"}: `selector` does not match template `labels`]"},
      {"update: a string for an int32", "PUT", deployments + "/web", "application/json",
       R"({"metadata":{"name":"web"},"spec":{"replicas":"three"}})", 400,
       "Deployment in version \"v1\" cannot be handled as a Deployment: " + not_int32 +
           "DeploymentSpec.spec.replicas of type int32"},
      {"merge patch: the patched object is quoted", "PATCH", deployments + "/web", "application/merge-patch+json",
       R"({"spec":{"replicas":"three"}})", 422,
       patched + "…: " + not_int32 + "DeploymentSpec.spec.replicas of type int32"},
      {"merge patch: an image taken away", "PATCH", deployments + "/web", "application/merge-patch+json",
       R"({"spec":{"template":{"spec":{"containers":[{"name":"nginx"}]}}}})", 422,
       "Deployment.apps \"web\" is invalid: spec.template.spec.containers[0].image: Required value"},
      {"merge patch: a quantity in canonical form", "PATCH", deployments + "/web", "application/merge-patch+json",
       R"({"spec":{"template":{"spec":{"containers":[{"name":"nginx","image":"nginx",)"
       R"("resources":{"requests":{"memory":"0.5Gi"}}}]}}}})",
       200, "", "/spec/template/spec/containers/0/resources/requests/memory", R"("512Mi")"},
      {"strategic merge patch: the patch map is quoted", "PATCH", deployments + "/web",
       "application/strategic-merge-patch+json", R"({"spec":{"replicas":"three"}})", 422,
       patched + "\"map[spec:map[replicas:three]]\": unrecognized type: int32"},
      {"strategic merge patch: a label as a boolean", "PATCH", deployments + "/web",
       "application/strategic-merge-patch+json", R"({"metadata":{"labels":{"enabled":true}}})", 422,
       patched + "\"map[metadata:map[labels:map[enabled:true]]]\": unrecognized type: string"},
      {"strategic merge patch: a number for a string", "PATCH", deployments + "/web",
       "application/strategic-merge-patch+json", R"({"metadata":{"annotations":{"version":2}}})", 422,
       patched + "\"map[metadata:map[annotations:map[version:2]]]\": cannot convert int64 to string"},
      {"strategic merge patch of a custom resource", "PATCH", "/apis/example.com/v1/namespaces/default/widgets/w",
       "application/strategic-merge-patch+json", R"({"spec":{"size":1}})", 415,
       "the body of the request was in an unknown format - accepted media types include: "
       "application/json-patch+json, application/merge-patch+json, application/apply-patch+yaml"},
      {"apply: a string for an int32", "PATCH", deployments + "/web?fieldManager=me", "application/apply-patch+yaml",
       web_apply("\"three\"", "nginx"), 500,
       "failed to create typed patch object (/web; apps/v1, Kind=Deployment): .spec.replicas: expected numeric (int "
       "or float), got string"},
      {"apply: numbers for strings", "PATCH", deployments + "/web?fieldManager=me", "application/apply-patch+yaml",
       web_apply("2", "3"), 500,
       "failed to create typed patch object (/web; apps/v1, Kind=Deployment): "
       ".spec.template.spec.containers[name=\"nginx\"].image: expected string, got "
       "&value.valueUnstructured{Value:3}"},
      {"apply: bad base64", "PATCH", secrets + "/s?fieldManager=me", "application/apply-patch+yaml",
       "apiVersion: v1\nkind: Secret\nmetadata:\n  name: s\ndata:\n  k: a$bc\n", 500,
       "failed to convert new object (default/s; /v1, Kind=Secret): error decoding from json: illegal base64 data "
       "at input byte 1"},
      {"apply: a quantity in canonical form", "PATCH", deployments + "/web?fieldManager=me&force=true",
       "application/apply-patch+yaml",
       "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\nspec:\n  template:\n    spec:\n      containers:\n"
       "      - name: nginx\n        resources: {limits: {cpu: 1500m, memory: 2048Ki}}\n",
       200, "", "/spec/template/spec/containers/0/resources/limits", R"({"cpu":"1500m","memory":"2Mi"})"},
      {"apply: a container without an image", "PATCH", pods + "/p?fieldManager=me", "application/apply-patch+yaml",
       "apiVersion: v1\nkind: Pod\nmetadata:\n  name: p\nspec:\n  containers:\n  - name: db\n", 422,
       "Pod \"p\" is invalid: spec.containers[0].image: Required value"},
  };
  // Every object a case may create; each is removed before the next case and must be absent after
  // a refusal.
  const std::vector<std::string> created = {
      "/apis/apps/v1/namespaces/default/statefulsets/db", deployments + "/web2", pods + "/p", secrets + "/s",
      events + "/e", "/api/v1/namespaces/default/services/svc"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing everything and creating web again makes each case start from the same state,
    // whatever the case before it did.
    for (const auto& path : created) server_->remove(path);
    server_->remove(deployments + "/web");
    ASSERT_EQ(request(*server_, "POST", deployments, web_json).status, 201);
    // The stored web before the request, compared byte for byte after a refusal.
    const std::string before = *server_->get(deployments + "/web");

    const Answer answer = request(*server_, c.method, c.target, c.body, c.content_type);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    // Refusals and successes alike are expected to answer with a JSON body.
    const json::value body = json::parse(answer.body);
    // Refusal path: the kind and code of the Status, the message, the causes of a 422, and an
    // untouched store. The continue skips the success checks.
    if (c.status >= 400) {
      EXPECT_EQ(body.at("kind"), "Status");
      EXPECT_EQ(body.at("code"), c.status);
      const std::string message(body.at("message").as_string());
      // A "…" in the expected message splits it into a prefix and a suffix around the quoted
      // object. For the merge patch case, the message must start with patched + "\"{" and end with
      // "}\": " + not_int32 + the field text. std::string("…").size() is the byte length of that
      // UTF-8 character, not 1.
      if (const auto quoted = c.message.find("…"); quoted != std::string::npos) {
        EXPECT_TRUE(message.starts_with(c.message.substr(0, quoted) + "\"{")) << message;
        EXPECT_TRUE(message.ends_with("}\"" + c.message.substr(quoted + std::string("…").size()))) << message;
      } else {
        EXPECT_EQ(message, c.message);
      }
      // Only 422 answers carry field causes; the 400, 415 and 500 refusals here are checked by
      // their message alone.
      if (c.status == 422) {
        const json::array& causes = body.at("details").at("causes").as_array();
        // The expected count of causes is read off the message. A ", spec." separator appears only
        // when causes are listed together, as in "[spec.containers[0].name: Required value,
        // spec.containers[0].image: Required value]", which gives 2. Every 422 case here has one
        // or two causes.
        EXPECT_EQ(causes.size(), message.find(", spec.") == std::string::npos ? 1u : 2u);
        // A "Required value" cause must carry FieldValueRequired and any other cause
        // FieldValueInvalid, including the type errors of merge and strategic patches.
        EXPECT_EQ(causes.at(0).at("reason"),
                  causes.at(0).at("message") == "Required value" ? "FieldValueRequired" : "FieldValueInvalid");
      }
      EXPECT_EQ(*server_->get(deployments + "/web"), before);
      // A refused create leaves none of the objects behind, and a refused patch leaves web
      // unchanged.
      for (const auto& path : created) EXPECT_FALSE(server_->get(path)) << path;
      continue;
    }
    // The member is read from the answer first; then the answer itself must equal what the server
    // stored.
    EXPECT_EQ(body.at_pointer(c.pointer), json::parse(c.stored));
    // Rebuilds the stored object's path. The query is cut off, so deployments +
    // "/web?fieldManager=me" reads deployments + "/web". A POST targets a collection, so the name
    // from the answer is appended, giving for example the statefulsets path + "/db".
    const json::value stored = json::parse(*server_->get(c.target.substr(0, c.target.find('?')) +
                                                         (c.method == "POST" ? "/" + std::string(body.at("metadata").at("name").as_string()) : "")));
    EXPECT_EQ(stored, body);
  }
}

}  // namespace
}  // namespace api_server_test
