// Field validation of writes, and what the server adds to the objects it answers, as
// kube-apiserver 1.33 does them: the texts are upstream's (apiserver's endpoints/handlers, the
// strict decoders, apiextensions-apiserver's pruning).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "api_server/ids.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using test_api::ApiServer;

const std::string deployments = "/apis/apps/v1/namespaces/default/deployments";

const std::string web_json =
    R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web"},"spec":{"replicas":2,)"
    R"("selector":{"matchLabels":{"app":"web"}},"template":{"metadata":{"labels":{"app":"web"}},)"
    R"("spec":{"containers":[{"name":"nginx","image":"nginx:1.27"}]}}}})";

// A field mistyped directly under `spec` and one in a container.
const std::string mistyped_json =
    R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"typo"},"spec":{"replicass":3,)"
    R"("selector":{"matchLabels":{"app":"web"}},"template":{"metadata":{"labels":{"app":"web"}},)"
    R"("spec":{"containers":[{"name":"nginx","image":"nginx:1.27","imagee":"nginx:1.28"}]}}}})";

const std::string mistyped_yaml = R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: typo
spec:
  replicass: 3
  paused: true
  paused: false
  selector:
    matchLabels: {app: web}
  template:
    metadata:
      labels: {app: web}
    spec:
      containers:
      - name: nginx
        image: nginx:1.27
        imagee: nginx:1.28
)";

// As upstream's integration test words it: known and unknown fields, some repeated.
const std::string repeated_json =
    R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"typo"},"spec":{"unknown1":"val1",)"
    R"("unknownDupe":"valDupe","unknownDupe":"valDupe2","paused":true,"paused":false,)"
    R"("selector":{"matchLabels":{"app":"web"}},"template":{"metadata":{"labels":{"app":"web"}},)"
    R"("spec":{"containers":[{"name":"nginx","image":"nginx:1.27","unknownNested":"val1",)"
    R"("imagePullPolicy":"Always","imagePullPolicy":"Never"}]}}}})";

const std::string applied_yaml = R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
  namespace: default
spec:
  replicas: 4
  replicas: 5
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

const std::string mistyped_apply = R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
  namespace: default
spec:
  replicass: 4
  template:
    spec:
      containers:
      - name: nginx
        imagee: nginx:1.28
)";

const json::value* at(const json::value& v, std::initializer_list<std::string_view> path) {
  const json::value* node = &v;
  for (auto key : path) {
    if (!node->is_object() || !node->get_object().contains(key)) return nullptr;
    node = &node->get_object().at(key);
  }
  return node;
}

std::string unknown(std::string_view path) { return "unknown field \"" + std::string(path) + "\""; }

class FieldValidationTest : public ::testing::Test {
 protected:
  void SetUp() override { server_ = ApiServer::start(); }

  std::unique_ptr<ApiServer> server_;
};

TEST_F(FieldValidationTest, UnknownFieldsAreDroppedWarnedOrRefused) {
  const std::string strict_create =
      "Deployment in version \"v1\" cannot be handled as a Deployment: strict decoding error: " +
      unknown("spec.replicass") + ", " + unknown("spec.template.spec.containers[0].imagee");
  const std::string undeclared =
      "failed to create typed patch object (default/web; apps/v1, Kind=Deployment): errors:\n"
      "  .spec.replicass: field not declared in schema\n"
      "  .spec.template.spec.containers[name=\"nginx\"].imagee: field not declared in schema";
  const std::string repeated_replicas = "line 8: key \"replicas\" already set in map";

  struct Case {
    const char* what;
    std::string method;
    std::string target;  // below the deployments
    std::string content_type;
    std::string body;
    int status;
    std::string message;        // of a refusal; a refused write leaves the objects as they were
    std::string message_start;  // when the message quotes the whole patched object
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> stored;  // (name, path that must be absent) after a write
  };
  const std::vector<Case> cases = {
      {"create, Warn by default: dropped, each named in a Warning", "POST", "", "application/json", mistyped_json, 201,
       "", "", {unknown("spec.replicass"), unknown("spec.template.spec.containers[0].imagee")}},
      {"create, Warn", "POST", "?fieldValidation=Warn", "application/json", mistyped_json, 201, "", "",
       {unknown("spec.replicass"), unknown("spec.template.spec.containers[0].imagee")}},
      {"create, Strict: refused", "POST", "?fieldValidation=Strict", "application/json", mistyped_json, 400,
       strict_create},
      {"create, Ignore: dropped silently", "POST", "?fieldValidation=Ignore", "application/json", mistyped_json, 201},
      {"create, an unsupported value", "POST", "?fieldValidation=strict", "application/json", mistyped_json, 422,
       "CreateOptions.meta.k8s.io \"\" is invalid: fieldValidation: Unsupported value: \"strict\": supported values: "
       "\"\", \"Ignore\", \"Strict\", \"Warn\""},
      {"create of JSON: unknown and repeated fields in the document's order", "POST", "?fieldValidation=Strict",
       "application/json", repeated_json, 400,
       "Deployment in version \"v1\" cannot be handled as a Deployment: strict decoding error: " +
           unknown("spec.unknown1") + ", " + unknown("spec.unknownDupe") + ", duplicate field \"spec.paused\", " +
           unknown("spec.template.spec.containers[0].unknownNested") +
           ", duplicate field \"spec.template.spec.containers[0].imagePullPolicy\""},
      {"create of YAML: its repeated keys, then the unknown fields sorted", "POST", "", "application/yaml",
       mistyped_yaml, 201, "", "",
       {"line 8: key \"paused\" already set in map", unknown("spec.replicass"),
        unknown("spec.template.spec.containers[0].imagee")}},
      {"update, Strict", "PUT", "/web?fieldValidation=Strict", "application/json",
       R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web"},"spec":{"replicass":3}})", 400,
       "Deployment in version \"v1\" cannot be handled as a Deployment: strict decoding error: " +
           unknown("spec.replicass")},
      {"merge patch, Warn", "PATCH", "/web", "application/merge-patch+json",
       R"({"spec":{"replicass":3,"paused":true,"paused":false}})", 200, "", "",
       {"duplicate field \"spec.paused\"", unknown("spec.replicass")}},
      {"merge patch, Strict: the patched object is the invalid value", "PATCH", "/web?fieldValidation=Strict",
       "application/merge-patch+json", R"({"spec":{"replicass":3}})", 422, "",
       " \"\" is invalid: patch: Invalid value: \"{\\\"kind\\\":\\\"Deployment\\\""},
      {"merge patch, Ignore", "PATCH", "/web?fieldValidation=Ignore", "application/merge-patch+json",
       R"({"spec":{"replicass":3}})", 200},
      {"strategic merge patch, Strict: the patch map is the invalid value", "PATCH", "/web?fieldValidation=Strict",
       "application/strategic-merge-patch+json", R"({"spec":{"replicass":3,"paused":true}})", 422,
       " \"\" is invalid: patch: Invalid value: \"map[spec:map[paused:true replicass:3]]\": strict decoding error: " +
           unknown("spec.replicass")},
      {"apply: undeclared fields are refused whatever the validation", "PATCH", "/web?fieldManager=me",
       "application/apply-patch+yaml", mistyped_apply, 500, undeclared},
      {"apply, Ignore: refused the same", "PATCH", "/web?fieldManager=me&fieldValidation=Ignore",
       "application/apply-patch+yaml", mistyped_apply, 500, undeclared},
      {"apply, Strict: a repeated key refuses it", "PATCH", "/web?fieldManager=me&force=true&fieldValidation=Strict",
       "application/apply-patch+yaml", applied_yaml, 400,
       "error strict decoding YAML: error converting YAML to JSON: yaml: unmarshal errors:\n  " + repeated_replicas},
      {"apply, Warn: the last value is kept, the repetition named", "PATCH", "/web?fieldManager=me&force=true",
       "application/apply-patch+yaml", applied_yaml, 200, "", "", {repeated_replicas}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    request(*server_, "DELETE", deployments + "/web");
    request(*server_, "DELETE", deployments + "/typo");
    ASSERT_EQ(request(*server_, "POST", deployments, web_json).status, 201);
    const std::string before = *server_->get(deployments + "/web");

    const Answer answer = request(*server_, c.method, deployments + c.target, c.body, c.content_type);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_EQ(answer.warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size() && i < answer.warnings.size(); ++i) {
      // kube-apiserver's form: code 299, agent "-", the text quoted with its quotes escaped.
      std::string quoted;
      for (char ch : c.warnings[i]) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
      EXPECT_EQ(answer.warnings[i], "299 - \"" + quoted + "\"");
    }
    const json::value body = json::parse(answer.body);
    if (c.status >= 400) {
      EXPECT_EQ(body.at("kind"), "Status");
      EXPECT_EQ(body.at("code"), c.status);
      const std::string message(body.at("message").as_string());
      if (c.message_start.empty()) {
        EXPECT_EQ(message, c.message);
      } else {
        EXPECT_TRUE(message.starts_with(c.message_start)) << message;
        EXPECT_TRUE(message.ends_with("\": strict decoding error: " + unknown("spec.replicass"))) << message;
        EXPECT_EQ(body.at("reason"), "Invalid");
        EXPECT_EQ(body.at("details").at("causes").at(0).at("field"), "patch");
      }
      EXPECT_EQ(*server_->get(deployments + "/web"), before);
      EXPECT_FALSE(server_->get(deployments + "/typo"));
      continue;
    }
    // What was written holds no unknown field and every known one.
    EXPECT_EQ(at(body, {"spec", "replicass"}), nullptr);
    EXPECT_EQ(at(body, {"spec", "unknown1"}), nullptr);
    const json::value& container = *at(body, {"spec", "template", "spec", "containers"});
    EXPECT_FALSE(container.at(0).as_object().contains("imagee"));
    EXPECT_EQ(container.at(0).at("image"), "nginx:1.27");
    EXPECT_EQ(json::parse(*server_->get(deployments + "/" + std::string(body.at("metadata").at("name").as_string()))),
              body);
  }
  const Answer applied = request(*server_, "PATCH", deployments + "/web?fieldManager=me&force=true", applied_yaml,
                                 "application/apply-patch+yaml");
  EXPECT_EQ(*at(json::parse(applied.body), {"spec", "replicas"}), 5);
}

// The Warning headers as kube-apiserver's warning recorder writes them: each quoted, with line
// breaks written as spaces; past 4096 characters in all, each text cut to 256 characters and no
// more written once that total is reached again.
TEST_F(FieldValidationTest, WarningsAreWrittenAsTheRecorderWritesThem) {
  const Answer quoted = request(*server_, "POST", "/api/v1/namespaces/default/configmaps",
                                R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"q"},"a\"b\nc":1})");
  ASSERT_EQ(quoted.status, 201) << quoted.body;
  EXPECT_EQ(quoted.warnings, std::vector<std::string>{R"(299 - "unknown field \"a\"b c\"")"});

  // Texts of 300 characters: 13 fit whole; the 14th starts the cutting, and 16 cut ones fill 4096.
  std::string body = R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"many"})";
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    const std::string key = std::to_string(100 + i) + std::string(281, 'x');
    body += ",\"" + key + "\":1";
    texts.push_back(unknown(key));
    ASSERT_EQ(texts.back().size(), 300u);
  }
  const Answer many = request(*server_, "POST", "/api/v1/namespaces/default/configmaps", body + "}");
  ASSERT_EQ(many.status, 201) << many.body;
  ASSERT_EQ(many.warnings.size(), 16u);
  for (std::size_t i = 0; i < many.warnings.size(); ++i) {
    std::string cut = texts[i].substr(0, 256);
    std::string escaped;
    for (char ch : cut) escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    EXPECT_EQ(many.warnings[i], "299 - \"" + escaped + "\"");
  }
}

const std::string widget_definition = R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition",
  "metadata":{"name":"widgets.example.com"},"spec":{"group":"example.com","scope":"Namespaced",
  "names":{"plural":"widgets","singular":"widget","kind":"Widget"},"versions":[{"name":"v1","served":true,"storage":true,
  "schema":{"openAPIV3Schema":{"type":"object","properties":{"spec":{"type":"object","properties":{
    "size":{"type":"integer"},
    "ports":{"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},"port":{"type":"integer"}}}},
    "settings":{"type":"object","x-kubernetes-preserve-unknown-fields":true,"properties":{"mode":{"type":"object",
      "properties":{"level":{"type":"string"}}}}},
    "labels":{"type":"object","additionalProperties":{"type":"string"}},
    "workload":{"type":"object","x-kubernetes-embedded-resource":true,"properties":{"spec":{"type":"object",
      "properties":{"replicas":{"type":"integer"}}}}},
    "empty":{"type":"object"}}},
  "status":{"type":"object","properties":{"ready":{"type":"boolean"}}}}}}}]}})";

const std::string widget_json = R"({"apiVersion":"example.com/v1","kind":"Widget",
  "metadata":{"name":"w1","bogus":1},
  "spec":{"typo":1,"size":3,"ports":[{"name":"http","port":80,"extra":true}],
    "settings":{"anything":{"deep":1},"mode":{"level":"high","loud":true}},
    "labels":{"any":"value"},
    "workload":{"apiVersion":"v1","kind":"Pod","metadata":{"name":"x","bogus":2},"spec":{"replicas":2,"extra":1}},
    "empty":{"gone":1},
    "size":4},
  "status":{"ready":true,"phase":"Up"}})";

// Custom resources are pruned by their structural schema, and what was pruned counts as unknown.
TEST_F(FieldValidationTest, CustomResourcesArePrunedByTheirSchema) {
  ASSERT_EQ(request(*server_, "POST", "/apis/apiextensions.k8s.io/v1/customresourcedefinitions", widget_definition).status,
            201);
  const std::string widgets = "/apis/example.com/v1/namespaces/default/widgets";
  const std::vector<std::string> pruned = {
      unknown("metadata.bogus"),          unknown("spec.empty.gone"),       unknown("spec.ports[0].extra"),
      unknown("spec.settings.mode.loud"), unknown("spec.typo"),             unknown("spec.workload.metadata.bogus"),
      unknown("spec.workload.spec.extra"), unknown("status.phase")};

  Answer refused = request(*server_, "POST", widgets + "?fieldValidation=Strict", widget_json);
  ASSERT_EQ(refused.status, 400) << refused.body;
  std::string expected = "Widget in version \"v1\" cannot be handled as a Widget: strict decoding error: "
                         "duplicate field \"spec.size\"";
  for (const auto& error : pruned) expected += ", " + error;
  EXPECT_EQ(std::string(json::parse(refused.body).at("message").as_string()), expected);
  EXPECT_FALSE(server_->get(widgets + "/w1"));

  const Answer created = request(*server_, "POST", widgets, widget_json);
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.warnings.size(), pruned.size() + 1);
  const json::value stored = json::parse(*server_->get(widgets + "/w1"));
  EXPECT_FALSE(stored.at("metadata").as_object().contains("bogus"));
  EXPECT_EQ(stored.at("spec"), json::parse(R"({"size":4,"ports":[{"name":"http","port":80}],
      "settings":{"anything":{"deep":1},"mode":{"level":"high"}},"labels":{"any":"value"},
      "workload":{"apiVersion":"v1","kind":"Pod","metadata":{"name":"x"},"spec":{"replicas":2}},"empty":{}})"));
  EXPECT_EQ(stored.at("status"), json::parse(R"({"ready":true})"));

  const Answer patched = request(*server_, "PATCH", widgets + "/w1?fieldValidation=Strict",
                                 R"({"spec":{"ports":[{"name":"http","port":81,"extra":1}]}})",
                                 "application/merge-patch+json");
  EXPECT_EQ(patched.status, 422) << patched.body;
  EXPECT_TRUE(std::string(json::parse(patched.body).at("message").as_string())
                  .ends_with("\": strict decoding error: " + unknown("spec.ports[0].extra")));

  const Answer applied = request(*server_, "PATCH", widgets + "/w1?fieldManager=me",
                                 "apiVersion: example.com/v1\nkind: Widget\nmetadata:\n  name: w1\nspec:\n  typo: 1\n",
                                 "application/apply-patch+yaml");
  EXPECT_EQ(applied.status, 500) << applied.body;
  EXPECT_EQ(json::parse(applied.body).at("message"),
            "failed to create typed patch object (/w1; example.com/v1, Kind=Widget): .spec.typo: field not declared "
            "in schema");
}

// A pod template's metadata answers a null creationTimestamp (ObjectMeta's creationTimestamp is a
// plain Time, written as null when zero, up to 1.33) and every pod spec an empty securityContext
// (SetDefaults_PodSpec), in every answer and watch event, whoever wrote the object.
TEST_F(FieldValidationTest, PodTemplatesAnswerAsKubeApiserverWritesThem) {
  const std::string watch_from = std::to_string(server_->resource_version());
  const Answer created = request(*server_, "POST", deployments, web_json);
  ASSERT_EQ(created.status, 201) << created.body;
  const json::value answer = json::parse(created.body);
  const json::value& pod_template = *at(answer, {"spec", "template"});
  EXPECT_EQ(json::serialize(pod_template.at("metadata")), R"({"creationTimestamp":null,"labels":{"app":"web"}})");
  EXPECT_EQ(pod_template.at("spec").at("securityContext"), json::object());
  EXPECT_EQ(json::parse(*server_->get(deployments + "/web")), answer);
  const Answer events = request(*server_, "GET", deployments + "?watch=1&timeoutSeconds=1&resourceVersion=" + watch_from);
  EXPECT_EQ(json::parse(events.body.substr(0, events.body.find('\n'))).at("object"), answer);

  // Removing them writes nothing the answer does not have again.
  const Answer patched = request(*server_, "PATCH", deployments + "/web",
                                 R"({"spec":{"template":{"metadata":{"creationTimestamp":null},)"
                                 R"("spec":{"securityContext":null}}}})",
                                 "application/merge-patch+json");
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(*at(json::parse(patched.body), {"spec", "template"}), pod_template);

  // A context given stays; the templates of a CronJob's job, and a seeded pod, answer the same.
  ASSERT_EQ(request(*server_, "POST", "/apis/batch/v1/namespaces/default/cronjobs",
                    R"({"apiVersion":"batch/v1","kind":"CronJob","metadata":{"name":"nightly"},"spec":{"schedule":"0 3 * * *",)"
                    R"("jobTemplate":{"spec":{"template":{"spec":{"securityContext":{"runAsUser":1000},)"
                    R"("containers":[{"name":"job","image":"busybox"}]}}}}}})")
                .status,
            201);
  const json::value cron = json::parse(*server_->get("/apis/batch/v1/namespaces/default/cronjobs/nightly"));
  EXPECT_EQ(json::serialize(*at(cron, {"spec", "jobTemplate", "metadata"})), R"({"creationTimestamp":null})");
  EXPECT_EQ(json::serialize(*at(cron, {"spec", "jobTemplate", "spec", "template", "metadata"})),
            R"({"creationTimestamp":null})");
  EXPECT_EQ(*at(cron, {"spec", "jobTemplate", "spec", "template", "spec", "securityContext"}),
            json::parse(R"({"runAsUser":1000})"));
  const json::value pod = json::parse(server_->create(
      R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"p","namespace":"default"},"spec":{"containers":[]}})"));
  EXPECT_EQ(*at(pod, {"spec", "securityContext"}), json::object());
}

// Upstream's removed fields that older objects of the shared fixtures still carry: kube-apiserver
// 1.33 no longer knows them.
bool removed_upstream(const std::string& parent, const std::string& key) {
  return (key == "clusterName" && parent.ends_with("metadata")) ||                       // ObjectMeta, 1.25
         (key == "fields" && parent.find("managedFields[") != std::string::npos) ||      // now fieldsV1, 1.17
         (key == "source" && parent.find("resourceClaims[") != std::string::npos);       // PodResourceClaim, 1.31
}

// Takes the removed fields out of `value`; returns their paths, in the document's order.
void take_removed(json::value& value, const std::string& path, std::vector<std::string>& out) {
  if (value.is_object()) {
    auto& object = value.get_object();
    std::vector<std::string> gone;
    for (auto& [key, child] : object) {
      const std::string child_path = path.empty() ? std::string(key) : path + "." + std::string(key);
      if (removed_upstream(path, std::string(key))) {
        out.push_back(child_path);
        gone.emplace_back(key);
      } else {
        take_removed(child, child_path, out);
      }
    }
    for (const auto& key : gone) object.erase(key);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.get_array().size(); ++i) {
      take_removed(value.get_array()[i], path + "[" + std::to_string(i) + "]", out);
    }
  }
}

// The path of the first field of `sent` that `stored` lacks or holds with another value; empty
// when it keeps them all. The server's defaults may add fields that a fixture leaves out.
std::string first_difference(const json::value& stored, const json::value& sent, const std::string& path) {
  if (sent.is_object() && stored.is_object()) {
    for (const auto& [key, value] : sent.get_object()) {
      const std::string child = path + "." + std::string(key);
      const json::value* kept = stored.get_object().if_contains(key);
      if (kept == nullptr) return child;
      if (std::string d = first_difference(*kept, value, child); !d.empty()) return d;
    }
    return "";
  }
  if (sent.is_array() && stored.is_array() && sent.get_array().size() == stored.get_array().size()) {
    for (std::size_t i = 0; i < sent.get_array().size(); ++i) {
      const std::string child = path + "[" + std::to_string(i) + "]";
      if (std::string d = first_difference(stored.get_array()[i], sent.get_array()[i], child); !d.empty()) return d;
    }
    return "";
  }
  return stored == sent ? "" : path;
}

// The fixtures fill a pod spec's serviceAccount and serviceAccountName independently; kube-apiserver
// stores the deprecated alias as the name (Convert_core_PodSpec_To_v1_PodSpec, pkg/apis/core/v1).
void alias_service_accounts(json::value& value) {
  if (json::object* object = value.if_object()) {
    const json::value* name = object->if_contains("serviceAccountName");
    if (name != nullptr && name->is_string() && object->contains("serviceAccount")) (*object)["serviceAccount"] = *name;
    for (auto& member : *object) alias_service_accounts(member.value());
  } else if (json::array* array = value.if_array()) {
    for (auto& item : *array) alias_service_accounts(item);
  }
}

// Gives a workload's pod template the labels its selector selects, as kube-apiserver's validation
// requires: the fixtures fill the two independently.
void label_pods_as_selected(json::value& fixture) {
  json::value* spec = fixture.as_object().if_contains("spec");
  if (spec == nullptr || !spec->is_object()) return;
  const json::value* selector = spec->as_object().if_contains("selector");
  json::value* pod_template = spec->as_object().if_contains("template");
  if (selector == nullptr || !selector->is_object() || pod_template == nullptr || !pod_template->is_object()) return;
  json::value& labels = pod_template->as_object()["metadata"].as_object()["labels"];
  if (!labels.is_object()) labels = json::object();
  if (const json::value* match = at(*selector, {"matchLabels"}); match != nullptr && match->is_object()) {
    for (const auto& [key, value] : match->as_object()) labels.as_object()[key] = value;
  }
  if (const json::value* expressions = at(*selector, {"matchExpressions"}); expressions != nullptr) {
    for (const auto& e : expressions->as_array()) {
      if (e.at("operator") == "In") labels.as_object()[e.at("key").as_string()] = e.at("values").at(0);
    }
  }
}

// The path of the collection that serves `kind`, from discovery; nothing when none does.
std::optional<std::string> collection_of(const ApiServer& server, const std::string& api_version, const std::string& kind) {
  const std::string prefix = (api_version.find('/') == std::string::npos ? "/api/" : "/apis/") + api_version;
  const Answer discovery = request(server, "GET", prefix);
  if (discovery.status != 200) return std::nullopt;
  const json::value resources = json::parse(discovery.body);
  for (const auto& resource : resources.at("resources").as_array()) {
    const std::string name(resource.at("name").as_string());
    if (resource.at("kind").as_string() != kind || name.find('/') != std::string::npos) continue;
    return prefix + (resource.at("namespaced").as_bool() ? "/namespaces/default/" : "/") + name;
  }
  return std::nullopt;
}

// Every field of every kind the server describes, as upstream's round-trip fixtures fill them,
// is accepted under Strict and stored whole: a field missing from the server's table would be
// dropped from a real object.
TEST_F(FieldValidationTest, EveryFieldOfTheSharedFixturesIsKnown) {
  const char* shared = std::getenv("TIRZO_SHARED_DIR");
  const fs::path folder = shared != nullptr ? fs::path(shared) / "fixtures" / "kubernetes-api" : fs::path();
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no shared fixtures beside the checkout";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  int checked = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    json::value fixture = json::parse(text.str());
    const std::string api_version(fixture.at("apiVersion").as_string());
    const std::string kind(fixture.at("kind").as_string());
    const auto collection = collection_of(*server_, api_version, kind);
    if (!collection) continue;  // a kind the server does not serve
    // Its identity is the server's to give.
    json::object& meta = fixture.at("metadata").as_object();
    meta["name"] = "fixture";
    for (const char* key : {"namespace", "uid", "resourceVersion", "generateName"}) meta.erase(key);

    std::vector<std::string> removed;
    take_removed(fixture, "", removed);
    label_pods_as_selected(fixture);
    if (!removed.empty()) {
      json::value with_removed = json::parse(text.str());
      json::object& old_meta = with_removed.at("metadata").as_object();
      old_meta["name"] = "fixture";
      for (const char* key : {"namespace", "uid", "resourceVersion", "generateName"}) old_meta.erase(key);
      const Answer refused =
          request(*server_, "POST", *collection + "?fieldValidation=Strict", json::serialize(with_removed));
      std::string expected = kind + " in version \"" + api_version.substr(api_version.find('/') + 1) +
                             "\" cannot be handled as a " + kind + ": strict decoding error: ";
      for (std::size_t i = 0; i < removed.size(); ++i) expected += (i > 0 ? ", " : "") + unknown(removed[i]);
      EXPECT_EQ(std::string(json::parse(refused.body).at("message").as_string()), expected);
    }

    const Answer created = request(*server_, "POST", *collection + "?fieldValidation=Strict", json::serialize(fixture));
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_TRUE(created.warnings.empty());
    const json::value stored = json::parse(created.body);
    alias_service_accounts(fixture);
    // A Secret's stringData is stored in its data, as kube-apiserver's conversion does.
    if (json::value* strings = fixture.as_object().if_contains("stringData")) {
      json::object& data = fixture.as_object()["data"].emplace_object();
      for (const auto& [key, value] : strings->as_object()) data[key] = test_api::base64_encode(value.as_string());
      fixture.as_object().erase("stringData");
    }
    for (const auto& [key, value] : fixture.as_object()) {
      SCOPED_TRACE(key);
      if (key == "status" || key == "metadata") continue;
      ASSERT_TRUE(stored.as_object().contains(key));
      EXPECT_EQ(first_difference(stored.at(key), value, std::string(key)), "");
    }
    // A Namespace is labelled with its name besides (SetDefaults_Namespace).
    if (api_version == "v1" && kind == "Namespace") {
      json::value& labels = meta["labels"];
      if (!labels.is_object()) labels = json::object();
      labels.as_object()["kubernetes.io/metadata.name"] = "fixture";
    }
    for (const char* key : {"labels", "annotations", "ownerReferences", "finalizers"}) {
      if (meta.contains(key)) {
        EXPECT_EQ(stored.at("metadata").at(key), meta.at(key)) << key;
      }
    }
    if (fixture.as_object().contains("status")) {
      const std::string name = *collection + "/fixture";
      const Answer status = request(*server_, "PUT", name + "/status?fieldValidation=Strict", json::serialize(fixture));
      ASSERT_EQ(status.status, 200) << status.body;
      EXPECT_EQ(json::parse(*server_->get(name)).at("status"), fixture.at("status"));
    }
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// The demo's objects, its generated pods too, hold only fields their kinds know and values of
// their fields' types: written back whole under Strict, each is accepted, so the demo shows what
// a real cluster would store.
TEST_F(FieldValidationTest, SampleClusterObjectsAreKnownWhole) {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  options.generated_pods = 20;
  options.generated_namespaces = 2;
  server_ = ApiServer::start(options);
  const json::value groups = json::parse(request(*server_, "GET", "/apis").body);
  std::vector<std::string> versions = {"/api/v1"};
  for (const auto& group : groups.at("groups").as_array()) {
    for (const auto& version : group.at("versions").as_array()) {
      versions.push_back("/apis/" + std::string(version.at("groupVersion").as_string()));
    }
  }
  int written = 0;
  for (const auto& version : versions) {
    const json::value resources = json::parse(request(*server_, "GET", version).body);
    for (const auto& resource : resources.at("resources").as_array()) {
      const std::string name(resource.at("name").as_string());
      const auto& verbs = resource.at("verbs").as_array();
      if (name.find('/') != std::string::npos || std::ranges::find(verbs, json::value("update")) == verbs.end()) continue;
      for (const auto& item : server_->list(version + "/" + name)) {
        const json::value object = json::parse(item);
        const auto& meta = object.at("metadata");
        const std::string ns = meta.as_object().contains("namespace") ? std::string(meta.at("namespace").as_string()) : "";
        const std::string path = version + (ns.empty() ? "" : "/namespaces/" + ns) + "/" + name + "/" +
                                 std::string(meta.at("name").as_string());
        SCOPED_TRACE(path);
        const Answer put = request(*server_, "PUT", path + "?fieldValidation=Strict", item);
        EXPECT_EQ(put.status, 200) << put.body;
        ++written;
      }
    }
  }
  EXPECT_GT(written, 100);
}

}  // namespace
}  // namespace api_server_test
