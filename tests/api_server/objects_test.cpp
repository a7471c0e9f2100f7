// Writes as our client sends them: apply of edited YAML, the merge patches of the actions,
// the scale subresource, and the life cycles of definitions and namespaces.
#include <map>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

// Collection path for Deployments in the default namespace. The tests append "/web" to reach the
// object and "/web/scale" to reach its Scale subresource.
const std::string deployments = "/apis/apps/v1/namespaces/default/deployments";

// The first test edits this YAML by string replacement. The exact texts "    team: shop\n",
// "nginx:1.27" and "replicas: 2" must stay as written, or the find calls there return npos and
// replace throws std::out_of_range.
const char* const deployment_yaml = R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
  labels:
    app: web
    team: shop
spec:
  replicas: 2
  selector:
    matchLabels: {app: web}
  template:
    metadata:
      labels: {app: web}
    spec:
      containers:
      - name: nginx
        image: nginx:1.27
)";

// Each test gets its own freshly started server, so objects written in one test never appear in
// another.
class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { server_ = ApiServer::start(); }

  // Sends one request, records a non-fatal failure carrying the body if the status differs, and
  // parses the body as JSON. Every caller therefore expects a JSON body, error answers included,
  // because json::parse throws on anything else.
  json::value send(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& type, int expected_status) {
    const Answer a = request(*server_, method, target, body, type);
    // EXPECT rather than ASSERT, so the caller still inspects the parsed body after a wrong
    // status.
    EXPECT_EQ(a.status, expected_status) << a.body;
    return json::parse(a.body);
  }

  std::unique_ptr<ApiServer> server_;
};

TEST_F(ObjectsTest, ApplyOfEditedYamlCreatesUpdatesAndRemovesFields) {
  // Every apply through this target uses force=true, so this manager takes any field it sets. The
  // first apply creates the object, hence 201.
  const std::string apply = deployments + "/web?fieldManager=tirzo&force=true";
  json::value created = send("PATCH", apply, deployment_yaml, "application/apply-patch+yaml", 201);
  // The applying manager is recorded as the first managedFields entry of the new object.
  EXPECT_EQ(created.at("metadata").at("managedFields").at(0).at("manager"), "tirzo");
  // generation starts at 1 on create; below it must rise by one when the spec changes.
  EXPECT_EQ(created.at("metadata").at("generation"), 1);

  // The user deleted a label and changed the image in the editor.
  std::string edited = deployment_yaml;
  // 15 is the length of "    team: shop\n": four spaces, "team: shop" and the newline. The whole
  // label line goes, so the applied YAML no longer names that label.
  edited.replace(edited.find("    team: shop\n"), 15, "");
  // 10 is the length of "nginx:1.27", swapped for a string of the same length.
  edited.replace(edited.find("nginx:1.27"), 10, "nginx:1.28");
  json::value updated = send("PATCH", apply, edited, "application/apply-patch+yaml", 200);
  // A label left out of the applied configuration is removed from the stored object.
  EXPECT_FALSE(updated.at("metadata").at("labels").as_object().contains("team"));
  EXPECT_EQ(updated.at("spec").at("template").at("spec").at("containers").at(0).at("image"), "nginx:1.28");
  // The image sits in the spec, so generation goes from 1 to 2. The unchanged uid shows the object
  // was updated in place, not recreated.
  EXPECT_EQ(updated.at("metadata").at("generation"), 2);
  EXPECT_EQ(updated.at("metadata").at("uid"), created.at("metadata").at("uid"));

  // Another manager owning a field with another value conflicts, until forced.
  std::string scaled = edited;
  // 11 is the length of "replicas: 2".
  scaled.replace(scaled.find("replicas: 2"), 11, "replicas: 7");
  // Without force, an apply by a second manager that changes a field "tirzo" owns is answered 409.
  const json::value conflict =
      send("PATCH", deployments + "/web?fieldManager=autoscaler", scaled, "application/apply-patch+yaml", 409);
  // The message counts the conflicts and names the owning manager, its apiVersion and the
  // conflicting field path.
  EXPECT_EQ(conflict.at("message"), "Apply failed with 1 conflict: conflict with \"tirzo\" using apps/v1: .spec.replicas");
  EXPECT_EQ(conflict.at("details").at("causes").at(0).at("field"), ".spec.replicas");
  EXPECT_EQ(conflict.at("details").at("causes").at(0).at("reason"), "FieldManagerConflict");
  // The same apply with force=true succeeds and stores the new value.
  const json::value forced = send("PATCH", deployments + "/web?fieldManager=autoscaler&force=true", scaled,
                                  "application/apply-patch+yaml", 200);
  EXPECT_EQ(forced.at("spec").at("replicas"), 7);
}

// The managed fields of every write as kube-apiserver's field manager records them: each writer
// and operation ("Update" for create, update and patch, "Apply" for apply) owns what it added or
// changed, every manager loses what a write changed or removed, and an apply removes a field it
// leaves out only when no other manager owns it.
TEST_F(ObjectsTest, ManagedFieldsFollowEveryWrite) {
  const std::string web = deployments + "/web";
  // The fields each manager owns, per operation: "manager/Operation" -> the fieldsV1 tree.
  const auto owners = [&] {
    // owners re-reads the stored object on every call, so each check sees the state after the
    // latest write. Keys join manager and operation with "/", for example "kubectl-patch/Update".
    std::map<std::string, json::value> out;
    const json::value stored = json::parse(*server_->get(web));
    // A repeated manager/operation pair would overwrite the earlier entry in the map.
    for (const auto& entry : stored.at("metadata").at("managedFields").as_array()) {
      out[std::string(entry.at("manager").as_string()) + "/" + std::string(entry.at("operation").as_string())] =
          entry.at("fieldsV1");
    }
    return out;
  };
  // owns walks that manager's fieldsV1 tree along keys such as "f:metadata", "f:labels", "f:team".
  // It returns false when the owner has no entry or any key on the path is absent.
  const auto owns = [&](const std::string& owner, const std::vector<std::string_view>& path) {
    const auto all = owners();
    auto it = all.find(owner);
    if (it == all.end()) return false;
    const json::value* node = &it->second;
    for (const auto key : path) {
      // A node that is not an object ends the walk as a miss, the same as a missing key.
      node = node->is_object() ? node->as_object().if_contains(key) : nullptr;
      if (node == nullptr) return false;
    }
    // Reaching the end of the path means the owner holds that node. An empty path is true for any
    // listed owner.
    return true;
  };
  // A plain POST create with a fieldManager records that manager for every field it sent.
  const json::value created = send("POST", deployments + "?fieldManager=kubectl-create",
                                   R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web",)"
                                   R"("labels":{"app":"web","team":"shop"}},"spec":{"replicas":2,"selector":)"
                                   R"({"matchLabels":{"app":"web"}},"template":{"metadata":{"labels":{"app":"web"}},)"
                                   R"("spec":{"containers":[{"name":"nginx","image":"nginx:1.27"}]}}}})",
                                   "application/json", 201);
  const auto& entry = created.at("metadata").at("managedFields").at(0);
  EXPECT_EQ(entry.at("manager"), "kubectl-create");
  // A create is recorded as an "Update" operation, not "Apply".
  EXPECT_EQ(entry.at("operation"), "Update");
  EXPECT_EQ(entry.at("apiVersion"), "apps/v1");
  EXPECT_EQ(entry.at("fieldsType"), "FieldsV1");
  // Ownership reaches the leaf labels the create sent.
  EXPECT_TRUE(owns("kubectl-create/Update", {"f:metadata", "f:labels", "f:team"}));

  // One write, plus the owner/path pairs that must and must not be owned once it is done.
  struct Step {
    const char* what;
    std::string method, target, body, type;
    std::vector<std::pair<std::string, std::vector<std::string_view>>> owned, not_owned;
  };
  const std::string apply_type = "application/apply-patch+yaml";
  // The steps run in order, each on the state the previous one left. The patch changes replicas
  // from 2 to 3 and resends app unchanged. kubectl-patch thus gains only spec.replicas,
  // kubectl-create loses it, and kubectl-create keeps the label.
  const Step steps[] = {
      {"a patch takes only what it changes", "PATCH", web + "?fieldManager=kubectl-patch",
       R"({"metadata":{"labels":{"app":"web"}},"spec":{"replicas":3}})", "application/merge-patch+json",
       {{"kubectl-patch/Update", {"f:spec", "f:replicas"}}, {"kubectl-create/Update", {"f:metadata", "f:labels", "f:app"}}},
       {{"kubectl-create/Update", {"f:spec", "f:replicas"}}, {"kubectl-patch/Update", {"f:metadata"}}}},
      {"a field removed by an update leaves every owner", "PUT", web + "?fieldManager=kubectl-edit", "", "application/json",
       {{"kubectl-create/Update", {"f:spec", "f:selector"}}},
       {{"kubectl-create/Update", {"f:metadata", "f:labels", "f:team"}}, {"kubectl-edit/Update", {"f:metadata"}}}},
      {"an apply shares the fields it sets to their values", "PATCH", web + "?fieldManager=ssa",
       "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n  labels: {app: web, extra: x}\n", apply_type,
       {{"ssa/Apply", {"f:metadata", "f:labels", "f:app"}}, {"kubectl-create/Update", {"f:metadata", "f:labels", "f:app"}},
        {"ssa/Apply", {"f:metadata", "f:labels", "f:extra"}}},
       {}},
  };
  // Each step must answer 200, then its ownership expectations are checked against the freshly
  // read object.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Copied because the PUT step builds its body from the stored object instead of using
    // step.body.
    std::string body = step.body;
    // The PUT body is the current stored object minus the label "team". The update therefore
    // removes exactly that field, and kubectl-create must lose it.
    if (step.method == "PUT") {
      // The stored object without the label "team".
      json::value stored = json::parse(*server_->get(web));
      stored.at("metadata").at("labels").as_object().erase("team");
      // managedFields is dropped so the update body carries no managedFields of its own.
      stored.at("metadata").as_object().erase("managedFields");
      body = json::serialize(stored);
    }
    send(step.method, step.target, body, step.type, 200);
    for (const auto& [owner, path] : step.owned) {
      // On failure the output names the owner and the last key of the path it looked for.
      EXPECT_TRUE(owns(owner, path)) << owner << " " << path.back();
    }
    for (const auto& [owner, path] : step.not_owned) {
      EXPECT_FALSE(owns(owner, path)) << owner << " " << path.back();
    }
  }

  // Left out of the next apply: "app" stays (kubectl-create owns it too), "extra" goes.
  send("PATCH", web + "?fieldManager=ssa",
       "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n  labels: {tier: front}\n", apply_type, 200);
  // The labels must equal exactly app plus the newly applied tier. Any leftover "extra" or other
  // key fails the comparison.
  const json::value labels = json::parse(*server_->get(web)).at("metadata").at("labels");
  EXPECT_EQ(labels, json::parse(R"({"app":"web","tier":"front"})"));

  // An applied configuration that carries managed fields is refused; a null is none.
  const json::value refused = send(
      "PATCH", web + "?fieldManager=ssa",
      "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n  managedFields: []\n", apply_type, 400);
  // An empty managedFields list counts as set and is refused with 400 BadRequest.
  EXPECT_EQ(refused.at("reason"), "BadRequest");
  EXPECT_EQ(refused.at("message"), "metadata.managedFields must be nil");
  // The same apply with managedFields: null is accepted with 200.
  send("PATCH", web + "?fieldManager=ssa",
       "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n  managedFields: null\n  labels: {tier: front}\n",
       apply_type, 200);
}

TEST_F(ObjectsTest, ActionsPatchScaleAndCreate) {
  // Creates the Deployment with replicas 2 and the template label app: web, which the checks below
  // rely on.
  send("PATCH", deployments + "/web?fieldManager=tirzo&force=true", deployment_yaml, "application/apply-patch+yaml", 201);

  // Rollout restart: a merge patch of the template's annotations.
  const json::value restarted =
      send("PATCH", deployments + "/web",
           R"({"spec":{"template":{"metadata":{"annotations":{"kubectl.kubernetes.io/restartedAt":"2026-01-01T00:00:00Z"}}}}})",
           "application/merge-patch+json", 200);
  // The merge patch adds the annotation under the template's metadata.
  EXPECT_EQ(restarted.at("spec").at("template").at("metadata").at("annotations").at("kubectl.kubernetes.io/restartedAt"),
            "2026-01-01T00:00:00Z");
  // A merge patch keeps the sibling keys it does not name, so the template's labels survive.
  EXPECT_EQ(restarted.at("spec").at("template").at("metadata").at("labels").at("app"), "web");

  // The scale subresource presents the Deployment as an autoscaling/v1 Scale. spec.replicas
  // mirrors the Deployment's 2, and status.selector is matchLabels rendered as key=value, here
  // "app=web".
  const json::value scale = send("GET", deployments + "/web/scale", "", "", 200);
  EXPECT_EQ(scale.at("kind"), "Scale");
  EXPECT_EQ(scale.at("apiVersion"), "autoscaling/v1");
  EXPECT_EQ(scale.at("spec").at("replicas"), 2);
  EXPECT_EQ(scale.at("status").at("selector"), "app=web");
  const json::value rescaled =
      send("PATCH", deployments + "/web/scale", R"({"spec":{"replicas":0}})", "application/merge-patch+json", 200);
  EXPECT_EQ(rescaled.at("spec").at("replicas"), 0);
  EXPECT_EQ(json::parse(*server_->get(deployments + "/web")).at("spec").at("replicas"), 0);
  // A negative replica count on the Scale is answered 422 with reason Invalid.
  const json::value negative =
      send("PATCH", deployments + "/web/scale", R"({"spec":{"replicas":-1}})", "application/merge-patch+json", 422);
  EXPECT_EQ(negative.at("reason"), "Invalid");

  // CronJob suspend, then a Job from its template.
  server_->upsert(R"({"apiVersion":"batch/v1","kind":"CronJob","metadata":{"name":"report","namespace":"default"},)"
                  R"("spec":{"schedule":"0 2 * * *","jobTemplate":{"spec":{"template":{"spec":{"restartPolicy":"Never",)"
                  R"("containers":[{"name":"r","image":"busybox"}]}}}}}})");
  // The CronJob was stored with upsert; the suspend is an ordinary merge patch setting
  // spec.suspend to true.
  const json::value suspended = send("PATCH", "/apis/batch/v1/namespaces/default/cronjobs/report",
                                     R"({"spec":{"suspend":true}})", "application/merge-patch+json", 200);
  EXPECT_EQ(suspended.at("spec").at("suspend"), true);
  // The Job has only generateName, so the server must complete its name.
  const json::value job = send("POST", "/apis/batch/v1/namespaces/default/jobs",
                               R"({"apiVersion":"batch/v1","kind":"Job","metadata":{"generateName":"report-manual-",)"
                               R"("annotations":{"cronjob.kubernetes.io/instantiate":"manual"}},"spec":{"template":)"
                               R"({"spec":{"restartPolicy":"Never","containers":[{"name":"r","image":"busybox"}]}}}})",
                               "application/json", 201);
  const std::string name(job.at("metadata").at("name").as_string());
  EXPECT_TRUE(name.starts_with("report-manual-")) << name;
  // The generated name is the prefix plus a 5-character suffix: "report-manual-" has 14
  // characters, so names are 19 long.
  EXPECT_EQ(name.size(), std::string("report-manual-").size() + 5);
  // A created Job gets a non-empty uid.
  EXPECT_FALSE(job.at("metadata").at("uid").as_string().empty());
}

// A write that names the uid of an object no longer stored under the name is refused as a real
// server refuses it: preconditions (delete options, the uid of an updated object or of a Scale)
// with 409 Conflict, a patch that would change the uid with 422 Invalid on metadata.uid. The
// stored object's own uid passes.
TEST_F(ObjectsTest, UidPreconditionsRefuseAnotherObject) {
  const std::string web = deployments + "/web";
  // Creates the Deployment whose uid and resourceVersion every case below compares against.
  send("PATCH", web + "?fieldManager=tirzo&force=true", deployment_yaml, "application/apply-patch+yaml", 201);
  const json::value stored = json::parse(*server_->get(web));
  const std::string uid(stored.at("metadata").at("uid").as_string());
  // A fixed uid standing for another object. The cases assume it differs from the uid the server
  // generated.
  const std::string other = "0b6f5a3c-8a44-4d3e-9a55-5f1d1e0a7b21";
  std::string put_body = json::serialize(stored);
  // The PUT body is the stored object with the first occurrence of its uid replaced by the other
  // one.
  put_body.replace(put_body.find(uid), uid.size(), other);
  // Each case gives the expected status, the Status reason and a substring the message must
  // contain.
  struct Case {
    const char* what;
    std::string method, target, body, type;
    int status;
    const char* reason;
    const char* message_part;
  };
  // Both patch kinds answer 422 but with different wording. Update, Scale patch and delete treat
  // the uid as a precondition and answer 409.
  const Case cases[] = {
      {"merge patch", "PATCH", web, R"({"metadata":{"uid":")" + other + R"("},"spec":{"paused":true}})",
       "application/merge-patch+json", 422, "Invalid", "metadata.uid: Invalid value"},
      {"strategic merge patch", "PATCH", web, R"({"metadata":{"uid":")" + other + R"("},"spec":{"paused":true}})",
       "application/strategic-merge-patch+json", 422, "Invalid", "field is immutable"},
      {"update", "PUT", web, put_body, "application/json", 409, "Conflict", "UID in precondition: "},
      {"scale patch", "PATCH", web + "/scale", R"({"metadata":{"uid":")" + other + R"("},"spec":{"replicas":5}})",
       "application/merge-patch+json", 409, "Conflict", "Precondition failed"},
      {"delete", "DELETE", web, R"({"kind":"DeleteOptions","apiVersion":"v1","preconditions":{"uid":")" + other + R"("}})",
       "application/json", 409, "Conflict",
       "Operation cannot be fulfilled on Deployment.apps \"web\": the UID in the precondition ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every refusal must come back as a Status object whose code equals the HTTP status.
    const json::value answer = send(c.method, c.target, c.body, c.type, c.status);
    EXPECT_EQ(answer.at("kind"), "Status");
    EXPECT_EQ(answer.at("reason"), c.reason);
    EXPECT_EQ(answer.at("code"), c.status);
    // The message is matched by substring, so only its distinctive part is pinned. On failure the
    // whole answer is printed.
    EXPECT_NE(std::string(answer.at("message").as_string()).find(c.message_part), std::string::npos) << answer;
    // After each refused write the uid and resourceVersion must be unchanged, so nothing was
    // stored.
    const json::value after = json::parse(*server_->get(web));
    EXPECT_EQ(after.at("metadata").at("uid").as_string(), uid);
    EXPECT_EQ(after.at("metadata").at("resourceVersion"), stored.at("metadata").at("resourceVersion"));
  }

  // The stored object's own uid is no obstacle.
  send("PATCH", web, R"({"metadata":{"uid":")" + uid + R"("},"spec":{"paused":true}})", "application/merge-patch+json",
       200);
  // The Scale's metadata.uid is checked against the Deployment's uid. The matching uid passes, and
  // replicas go from 2 to 5.
  send("PATCH", web + "/scale", R"({"metadata":{"uid":")" + uid + R"("},"spec":{"replicas":5}})",
       "application/merge-patch+json", 200);
  EXPECT_EQ(json::parse(*server_->get(web)).at("spec").at("replicas"), 5);
  // A delete whose precondition names the stored uid succeeds and removes the object outright.
  send("DELETE", web, R"({"kind":"DeleteOptions","apiVersion":"v1","preconditions":{"uid":")" + uid + R"("}})",
       "application/json", 200);
  EXPECT_FALSE(server_->get(web).has_value());
}

TEST_F(ObjectsTest, DeletionHonoursFinalizersAndCascadesNamespaces) {
  // A Namespace and two ConfigMaps are written straight into the store; only "kept" carries a
  // finalizer.
  server_->upsert(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"team"}})");
  server_->upsert(R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"kept","namespace":"team","finalizers":["example.com/hold"]}})");
  server_->upsert(R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"plain","namespace":"team"}})");

  // A kind without graceful deletion is only marked (registry store's markAsDeleting): period 0.
  const json::value held = send("DELETE", "/api/v1/namespaces/team/configmaps/kept?gracePeriodSeconds=5", "", "", 200);
  // The finalizer keeps the object stored and only marks it with a deletionTimestamp. The
  // requested period of 5 is recorded as 0.
  EXPECT_TRUE(held.at("metadata").as_object().contains("deletionTimestamp"));
  EXPECT_EQ(held.at("metadata").at("deletionGracePeriodSeconds"), 0);
  // ASSERT so the finalizer removal below runs only against an object that still exists.
  ASSERT_TRUE(server_->get("/api/v1/namespaces/team/configmaps/kept").has_value());
  // Removing the last finalizer finishes the deletion.
  send("PATCH", "/api/v1/namespaces/team/configmaps/kept", R"({"metadata":{"finalizers":null}})",
       "application/merge-patch+json", 200);
  // Once the merge patch nulls the finalizer list, the marked object is gone.
  EXPECT_FALSE(server_->get("/api/v1/namespaces/team/configmaps/kept").has_value());

  // Deleting the Namespace must leave no ConfigMap listed in it.
  send("DELETE", "/api/v1/namespaces/team", "", "", 200);
  EXPECT_TRUE(server_->list("/api/v1/namespaces/team/configmaps").empty());
}

// No update changes a Namespace's spec.finalizers or its status, whichever way it is written:
// namespaceStrategy.PrepareForUpdate keeps both; only the finalize subresource removes a finalizer.
TEST_F(ObjectsTest, NamespaceUpdatesKeepItsFinalizers) {
  // The baseline every write must leave intact: finalizer "kubernetes" and phase Active.
  server_->upsert(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"team"},)"
                  R"("spec":{"finalizers":["kubernetes"]},"status":{"phase":"Active"}})");
  struct Write {
    const char* name;
    std::string method;
    std::string target;
    std::string body;
    std::string type;
  };
  const std::string path = "/api/v1/namespaces/team";
  // Each write attacks the protected fields differently. Merge patch nulls the finalizers.
  // Strategic patch replaces them and sets a phase. PUT omits spec and status. Apply sends an
  // empty list.
  const Write writes[] = {
      {"merge patch", "PATCH", path, R"({"metadata":{"labels":{"a":"1"}},"spec":{"finalizers":null}})",
       "application/merge-patch+json"},
      {"strategic merge patch", "PATCH", path, R"({"spec":{"finalizers":["example.com/other"]},"status":{"phase":"Terminating"}})",
       "application/strategic-merge-patch+json"},
      {"update", "PUT", path, R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"team"}})", "application/json"},
      {"apply", "PATCH", path + "?fieldManager=tester&force=true",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"team"},"spec":{"finalizers":[]}})",
       "application/apply-patch+yaml"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    // Every write itself succeeds with 200; only the protected fields are held back.
    send(w.method, w.target, w.body, w.type, 200);
    // A missing Namespace parses as JSON null, so the at_pointer lookups below fail the case
    // instead of dereferencing an empty optional.
    const json::value kept = json::parse(server_->get(path).value_or("null"));
    // Writes are not undone between iterations, so each check also covers the state the earlier
    // writes left behind.
    EXPECT_EQ(kept.at_pointer("/spec/finalizers"), json::array{"kubernetes"});
    EXPECT_EQ(kept.at_pointer("/status/phase"), "Active");
  }
}

// kubectl reads OpenAPI v2 for client-side validation: as JSON, and as protobuf alone before 1.27,
// whose parser of media types refuses the "@" of the type it asks for.
TEST_F(ObjectsTest, OpenApiV2AnswersBothForms) {
  // A request without an Accept value gets the JSON form.
  const Answer json_form = request(*server_, "GET", "/openapi/v2");
  ASSERT_EQ(json_form.status, 200);
  const json::value document = json::parse(json_form.body);
  EXPECT_EQ(document.at("swagger"), "2.0");
  EXPECT_EQ(document.at("paths")
                .at("/apis/apps/v1/namespaces/{namespace}/deployments/{name}")
                .at("patch")
                .at("x-kubernetes-group-version-kind")
                .at("kind"),
            "Deployment");
  // The document also covers core-group paths such as nodes.
  EXPECT_TRUE(document.at("paths").as_object().contains("/api/v1/nodes/{name}"));

  // The Accept value contains "@", the form the older clients ask for.
  const Answer protobuf = request(*server_, "GET", "/openapi/v2", "", "", Auth::Certificate,
                                  "application/com.github.proto-openapi.spec.v2@v1.0+protobuf");
  ASSERT_EQ(protobuf.status, 200);
  // The answered content type has "." where the request had "@".
  EXPECT_EQ(protobuf.content_type, "application/com.github.proto-openapi.spec.v2.v1.0+protobuf");
  // The protobuf body begins with the same "2.0" version the JSON form reports.
  EXPECT_TRUE(protobuf.body.starts_with(std::string("\x0a\x03" "2.0")));
}

TEST_F(ObjectsTest, DefinitionsServeTheirCustomResources) {
  // Defines a namespaced Widget kind with short name "wd" and a scale subresource mapped to
  // .spec.size and .status.size.
  send("POST", "/apis/apiextensions.k8s.io/v1/customresourcedefinitions",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"widgets.example.com"},)"
       R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"widgets","singular":"widget","kind":"Widget",)"
       R"("shortNames":["wd"]},"versions":[{"name":"v1","served":true,"storage":true,"subresources":{"scale":)"
       R"({"specReplicasPath":".spec.size","statusReplicasPath":".status.size"}}}]}})",
       "application/json", 201);
  const json::value groups = send("GET", "/apis", "", "", 200);
  bool listed = false;
  // Once any listed group is named example.com, listed stays true.
  for (const auto& g : groups.at("groups").as_array()) listed = listed || g.at("name") == "example.com";
  EXPECT_TRUE(listed);
  const json::value resources = send("GET", "/apis/example.com/v1", "", "", 200);
  // The plural resource is expected first, followed by its scale subresource at index 1.
  EXPECT_EQ(resources.at("resources").at(0).at("name"), "widgets");
  EXPECT_EQ(resources.at("resources").at(0).at("shortNames").at(0), "wd");
  EXPECT_EQ(resources.at("resources").at(1).at("name"), "widgets/scale");

  const std::string widgets = "/apis/example.com/v1/namespaces/default/widgets";
  send("POST", widgets, R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w1"},"spec":{"size":1}})",
       "application/json", 201);
  // Unlike the items of a built-in kind's list, custom resources keep their type in a list.
  const json::value list = send("GET", widgets, "", "", 200);
  EXPECT_EQ(list.at("items").at(0).at("kind"), "Widget");
  EXPECT_EQ(list.at("items").at(0).at("apiVersion"), "example.com/v1");
  // Putting a Scale with replicas 4 writes through specReplicasPath into the widget's .spec.size.
  send("PUT", widgets + "/w1/scale", R"({"kind":"Scale","apiVersion":"autoscaling/v1","spec":{"replicas":4}})",
       "application/json", 200);
  EXPECT_EQ(json::parse(*server_->get(widgets + "/w1")).at("spec").at("size"), 4);

  // Deleting the definition stops serving both its resources and its group version: both answer
  // 404.
  send("DELETE", "/apis/apiextensions.k8s.io/v1/customresourcedefinitions/widgets.example.com", "", "", 200);
  EXPECT_EQ(request(*server_, "GET", widgets).status, 404);
  EXPECT_EQ(request(*server_, "GET", "/apis/example.com/v1").status, 404);
}

}  // namespace
}  // namespace api_server_test
