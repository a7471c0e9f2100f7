// Binding a pod to a node as kube-apiserver does (registry/core/pod/storage: BindingREST and
// LegacyBindingREST): by the pods/binding subresource or the bindings resource, both listed in
// discovery; the refusals come with upstream's Status texts; the node's kubelet starts a bound pod.
#include <map>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"
#include "stored_object.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

// Collection path of pods in the default namespace; a pod's binding subresource is this path +
// "/<name>/binding".
const std::string pods = "/api/v1/namespaces/default/pods";

std::string node_json(const std::string& name, bool ready) {
  return R"({"apiVersion":"v1","kind":"Node","metadata":{"name":")" + name + R"("},"spec":{"podCIDR":"10.244.)" +
         name.substr(name.size() - 1) + R"(.0/24"},"status":{"conditions":[{"type":"Ready","status":")" +
         (ready ? "True" : "Unknown") + R"("}],"addresses":[{"type":"InternalIP","address":"10.0.0.1)" +
         name.substr(name.size() - 1) + R"("}]}})";
}

// A pod no scheduler placed: one container and one init container, the scheduler's verdict.
std::string pending_pod(const std::string& name, const std::string& extra_spec = "") {
  // extra_spec is pasted before initContainers, so it must end with a comma, as the gated pod's
  // schedulingGates does.
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")" + name + R"(","namespace":"default"},"spec":{)" +
         extra_spec + R"("initContainers":[{"name":"setup","image":"busybox"}],"containers":[{"name":"main","image":"nginx:1.27"}]},)" +
         R"("status":{"phase":"Pending","conditions":[{"type":"PodScheduled","status":"False","reason":"Unschedulable",)" +
         R"("message":"0/2 nodes are available"}]}})";
}

// meta is pasted right after the name's closing quote, so it must start with a comma:
// binding("web", "node-1", R"(,"uid":"0000")") yields "metadata":{"name":"web","uid":"0000"}.
std::string binding(const std::string& pod, const std::string& node, const std::string& meta = "") {
  return R"({"apiVersion":"v1","kind":"Binding","metadata":{"name":")" + pod + "\"" + meta +
         R"(},"target":{"apiVersion":"v1","kind":"Node","name":")" + node + R"("}})";
}

// A pod the server does not have reads as an empty object, so the later at() calls throw and fail
// the test instead of dereferencing an empty optional.
json::object stored_pod(const ApiServer& server, const std::string& name) {
  return json::parse(server.get(pods + "/" + name).value_or("{}")).as_object();
}

// Returns a pointer into pod, valid only while that object lives, and nullptr when no condition
// has that type. The pod must have a status.conditions array or at() throws.
const json::value* condition(const json::object& pod, const std::string& type) {
  for (const auto& c : pod.at("status").at("conditions").as_array()) {
    if (c.at("type") == type.c_str()) return &c;
  }
  return nullptr;
}

class BindingTest : public ::testing::Test {
 protected:
  // Every test gets its own server with node-1 Ready and node-4 not Ready.
  void SetUp() override {
    server_ = ApiServer::start();
    server_->upsert(node_json("node-1", true));
    server_->upsert(node_json("node-4", false));
  }
  std::unique_ptr<ApiServer> server_;
};

TEST_F(BindingTest, DiscoveryListsTheBindingsResourceAndThePodsSubresource) {
  const Answer a = request(*server_, "GET", "/api/v1");
  ASSERT_EQ(a.status, 200);
  const json::value list = json::parse(a.body);
  std::map<std::string, json::value> resources;
  // Indexes discovery by resource name. Entries are compared whole below, so any extra field, such
  // as another verb, fails the test.
  for (const auto& r : list.at("resources").as_array()) resources[std::string(r.at("name").as_string())] = r;
  ASSERT_TRUE(resources.contains("bindings"));
  EXPECT_EQ(resources["bindings"], json::parse(R"({"name":"bindings","singularName":"binding","namespaced":true,)"
                                               R"("kind":"Binding","verbs":["create"]})"));
  ASSERT_TRUE(resources.contains("pods/binding"));
  // The subresource entry differs from the resource only by its name and an empty singularName.
  EXPECT_EQ(resources["pods/binding"], json::parse(R"({"name":"pods/binding","singularName":"","namespaced":true,)"
                                                   R"("kind":"Binding","verbs":["create"]})"));
  // The bindings resource must not come with a status subresource.
  EXPECT_FALSE(resources.contains("bindings/status"));
}

// The scheduler's write: the node set, the Binding's annotations merged, PodScheduled true. Then the
// kubelet of a Ready node runs the pod; a node that is not Ready leaves it Pending on that node.
TEST_F(BindingTest, ABoundPodIsScheduledAndItsNodeStartsIt) {
  server_->upsert(pending_pod("api"));
  // The Binding's own annotations are expected to be merged into the pod's metadata.
  const Answer bound = request(*server_, "POST", pods + "/api/binding",
                               binding("api", "node-1", R"(,"annotations":{"placed-by":"hand"})"));
  ASSERT_EQ(bound.status, 201) << bound.body;
  // The answer is a Success Status with code 201, not the updated pod.
  EXPECT_EQ(json::parse(bound.body),
            json::parse(R"({"kind":"Status","apiVersion":"v1","metadata":{},"status":"Success","code":201})"));

  const json::object pod = stored_pod(*server_, "api");
  EXPECT_EQ(pod.at("spec").at("nodeName"), "node-1");
  EXPECT_EQ(pod.at("metadata").at("annotations").at("placed-by"), "hand");
  const json::value* scheduled = condition(pod, "PodScheduled");
  ASSERT_NE(scheduled, nullptr);
  EXPECT_EQ(scheduled->at("status"), "True");
  // The Unschedulable reason that pending_pod set is expected to be gone once the pod is bound.
  EXPECT_FALSE(scheduled->as_object().contains("reason"));
  const json::value& status = pod.at("status");
  EXPECT_EQ(status.at("phase"), "Running");
  EXPECT_EQ(status.at("hostIP"), "10.0.0.11");
  EXPECT_TRUE(status.at("podIP").as_string().starts_with("10.244.1.")) << status.at("podIP");
  ASSERT_NE(condition(pod, "Ready"), nullptr);
  EXPECT_EQ(condition(pod, "Ready")->at("status"), "True");
  const json::value& main = status.at("containerStatuses").at(0);
  EXPECT_EQ(main.at("name"), "main");
  EXPECT_EQ(main.at("ready"), true);
  EXPECT_TRUE(main.at("state").as_object().contains("running"));
  const json::value& setup = status.at("initContainerStatuses").at(0);
  // The init container is expected to have run to completion before main runs.
  EXPECT_EQ(setup.at("state").at("terminated").at("reason"), "Completed");
  server_->append_log("default", "api", "main", "serving");
  // An empty body and an empty content type for a plain GET; the log holds the appended line
  // followed by a newline.
  const Answer log = request(*server_, "GET", pods + "/api/log?container=main", "", "");
  EXPECT_EQ(log.status, 200);
  EXPECT_EQ(log.body, "serving\n");

  // The legacy resource names the pod in the Binding. node-4 has no kubelet that answers.
  server_->upsert(pending_pod("batch"));
  const Answer legacy = request(*server_, "POST", "/api/v1/namespaces/default/bindings", binding("batch", "node-4"));
  ASSERT_EQ(legacy.status, 201) << legacy.body;
  const json::object waiting = stored_pod(*server_, "batch");
  EXPECT_EQ(waiting.at("spec").at("nodeName"), "node-4");
  EXPECT_EQ(waiting.at("status").at("phase"), "Pending");
  // Without a running kubelet no container statuses are written, so the log request below is
  // refused.
  EXPECT_FALSE(waiting.at("status").as_object().contains("containerStatuses"));
  const Answer unavailable = request(*server_, "GET", pods + "/batch/log?container=main", "", "");
  // The log of a container that never started is a 400 Status, not an empty body.
  EXPECT_EQ(unavailable.status, 400);
  EXPECT_EQ(json::parse(unavailable.body).at("message"), R"(container "main" in pod "batch" is not available)");
}

TEST_F(BindingTest, RefusedBindingsGetStatusObjectsAndLeaveThePod) {
  server_->upsert(pending_pod("web"));
  // The stored UID goes into the expected precondition message of the "another uid" case.
  const std::string uid = uid_of(*server_, pods + "/web");
  server_->upsert(pending_pod("gated", R"("schedulingGates":[{"name":"example.com/quota"}],)"));
  // A deletionTimestamp held back by a finalizer keeps this pod stored while it is being deleted.
  server_->upsert(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"leaving","namespace":"default",)"
                  R"("deletionTimestamp":"2026-01-01T00:00:00Z","finalizers":["example.com/keep"]},)"
                  R"("spec":{"containers":[{"name":"main","image":"nginx"}]}})");
  // Already on node-1, so a second binding conflicts. It is left out of the final check because it
  // already has a nodeName.
  server_->upsert(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"placed","namespace":"default"},)"
                  R"("spec":{"nodeName":"node-1","containers":[{"name":"main","image":"nginx"}]}})");
  struct Case {
    const char* what;
    std::string method;
    std::string target;
    std::string body;
    int code;
    std::string reason;   // empty: none, as for an error the server did not convert
    std::string message;
  };
  const std::string legacy = "/api/v1/namespaces/default/bindings";
  // Target errors answer 500 with no reason, while name and namespace mismatches are 400
  // BadRequest. The gated case goes through the legacy resource, yet its message names
  // pods/binding.
  const Case cases[] = {
      {"bound already", "POST", pods + "/placed/binding", binding("placed", "node-4"), 409, "Conflict",
       R"(Operation cannot be fulfilled on pods/binding "placed": pod placed is already assigned to node "node-1")"},
      {"being deleted", "POST", pods + "/leaving/binding", binding("leaving", "node-1"), 409, "Conflict",
       R"(Operation cannot be fulfilled on pods/binding "leaving": pod leaving is being deleted, cannot be assigned to a host)"},
      {"gated", "POST", legacy, binding("gated", "node-1"), 409, "Conflict",
       R"(Operation cannot be fulfilled on pods/binding "gated": pod gated has non-empty .spec.schedulingGates)"},
      {"another uid", "POST", pods + "/web/binding", binding("web", "node-1", R"(,"uid":"0000")"), 409, "Conflict",
       R"(Operation cannot be fulfilled on pods "web": Precondition failed: UID in precondition: 0000, UID in object meta: )" + uid},
      {"no pod", "POST", legacy, binding("ghost", "node-1"), 404, "NotFound", R"(pods "ghost" not found)"},
      {"no node named", "POST", pods + "/web/binding", R"({"apiVersion":"v1","kind":"Binding","metadata":{"name":"web"},"target":{}})",
       500, "", "target.name: Required value"},
      {"not a node", "POST", pods + "/web/binding",
       R"({"apiVersion":"v1","kind":"Binding","metadata":{"name":"web"},"target":{"kind":"Pod","name":"node-1"}})", 500, "",
       R"(target.kind: Unsupported value: "Pod": supported values: "Node", "<empty>")"},
      {"another pod's name", "POST", pods + "/web/binding", binding("other", "node-1"), 400, "BadRequest",
       "name in URL does not match name in Binding object"},
      {"no name", "POST", legacy, binding("", "node-1"), 400, "BadRequest", "Name parameter required."},
      {"another namespace", "POST", legacy, binding("web", "node-1", R"(,"namespace":"shop")"), 400, "BadRequest",
       "the namespace of the provided object does not match the namespace sent on the request"},
      {"read", "GET", legacy, "", 405, "MethodNotAllowed", "the server does not allow this method on the requested resource"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = request(*server_, c.method, c.target, c.body);
    EXPECT_EQ(a.status, c.code);
    const json::value status = json::parse(a.body);
    EXPECT_EQ(status.at("kind"), "Status");
    EXPECT_EQ(status.at("message"), c.message.c_str());
    // An empty expected reason means the Status must lack the field, not carry an empty one.
    if (c.reason.empty()) {
      EXPECT_FALSE(status.as_object().contains("reason")) << a.body;
    } else {
      EXPECT_EQ(status.at("reason"), c.reason.c_str());
    }
  }
  // Checked after all cases: no refusal has set a nodeName on the three pods that had none.
  // "ghost" never existed, and "placed" already had a node.
  for (const char* name : {"web", "gated", "leaving"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(stored_pod(*server_, name).at("spec").as_object().contains("nodeName"));
  }
}

}  // namespace
}  // namespace api_server_test
