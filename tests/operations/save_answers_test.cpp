// How a save reads the server's answer: a refusal names the field and why without quoting the
// object (kube-apiserver quotes the whole patched object when it cannot decode it), and a
// write the server did as asked, in its own forms, is Done.

#include <fmt/ranges.h>

#include "background/watcher/operations/edit_patch.h"
#include "fixture.h"
#include "kube/base64.h"

namespace operations_tests {
namespace {

using entity::EntityType;
namespace json = boost::json;
using watcher::operations::NotTaken;
using watcher::operations::NotTakenHow;

// Values that must never reach a message or a log line.
constexpr const char* PASSWORD = "hunter2-password";
// ENV_SECRET is the TOKEN value written into both the Deployment and the Pod texts. The refusal
// test requires that neither the answer nor any captured log line contains it.
constexpr const char* ENV_SECRET = "env-s3cr3t";
// NEW_ENV_SECRET is the value the running-Pod edit writes over ENV_SECRET. The server's diff would
// hold both values, so both are in the forbidden list.
constexpr const char* NEW_ENV_SECRET = "env-n3w-s3cr3t";

// The password appears twice in this Secret: as plain text inside the last-applied annotation
// ({0}) and base64-encoded in data ({1}). The forbidden list therefore covers both forms. Doubled
// braces are fmt's escape for literal JSON braces.
std::string secret_json() {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Secret","metadata":{{"name":"db","namespace":"shop","annotations":{{)"
      R"("kubectl.kubernetes.io/last-applied-configuration":"{{\"stringData\":{{\"password\":\"{0}\"}}}}"}}}},)"
      R"("type":"Opaque","data":{{"password":"{1}"}}}})",
      PASSWORD, kube::base64_encode(PASSWORD));
}

// A Deployment whose container reads its pod's uid through the downward API.
std::string deployment_json() {
  // revisionHistoryLimit is 5, which differs from the value 10 the done test expects after
  // deleting it. That difference is what shows the field came back defaulted rather than kept. The
  // single {} takes ENV_SECRET.
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"web","namespace":"shop"}},)"
      R"("spec":{{"replicas":2,"revisionHistoryLimit":5,"selector":{{"matchLabels":{{"app":"web"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"web"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx",)"
      R"("env":[{{"name":"TOKEN","value":"{}"}},)"
      R"({{"name":"POD_UID","valueFrom":{{"fieldRef":{{"fieldPath":"metadata.uid"}}}}}}]}}]}}}}}}}})",
      ENV_SECRET);
}

// A running Pod whose container reads a secret value from its env.
std::string pod_json() {
  // The Running phase makes a change to a container's env a forbidden pod update, while the image
  // may still change. The refusal test and the done test rely on this.
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"web","namespace":"shop"}},)"
      R"("spec":{{"containers":[{{"name":"app","image":"nginx","env":[{{"name":"TOKEN","value":"{}"}}]}}]}},)"
      R"("status":{{"phase":"Running"}}}})",
      ENV_SECRET);
}

// A claim as the server stores one: its volumeMode defaulted.
std::string claim_json() {
  // The text is not passed through fmt, so its braces are single.
  return R"({"apiVersion":"v1","kind":"PersistentVolumeClaim","metadata":{"name":"data","namespace":"shop"},)"
         R"("spec":{"accessModes":["ReadWriteOnce"],"volumeMode":"Filesystem","resources":{"requests":{"storage":"1Gi"}}}})";
}

// allocateLoadBalancerNodePorts is false here. The done test deletes it and expects true back, so
// the stored value differs from the deleted one.
std::string load_balancer_json() {
  return R"({"apiVersion":"v1","kind":"Service","metadata":{"name":"front","namespace":"shop"},)"
         R"("spec":{"type":"LoadBalancer","selector":{"app":"web"},"ports":[{"port":80}],"allocateLoadBalancerNodePorts":false}})";
}

// A Deployment and a Pod that run as a service account, named by serviceAccountName alone: the
// API server writes the deprecated serviceAccount beside it.
std::string builder_deployment_json() {
  // The text names only serviceAccountName. The serviceAccount that the done test deletes exists
  // only in the copy read back after the upsert.
  return R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"builder","namespace":"shop"},)"
         R"("spec":{"selector":{"matchLabels":{"app":"builder"}},"template":{"metadata":{"labels":{"app":"builder"}},)"
         R"("spec":{"serviceAccountName":"builder","containers":[{"name":"app","image":"nginx"}]}}}})";
}
// This is the Pod counterpart of builder_deployment_json. Its Running phase matches pod_json.
std::string builder_pod_json() {
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"builder","namespace":"shop"},)"
         R"("spec":{"serviceAccountName":"builder","containers":[{"name":"app","image":"nginx"}]},"status":{"phase":"Running"}})";
}

// A Service whose cluster IP the API server allocates.
std::string cluster_ip_json() {
  // The text carries no clusterIP, clusterIPs, ipFamilies or ipFamilyPolicy. The done test deletes
  // these from the stored copy, so they come from the server.
  return R"({"apiVersion":"v1","kind":"Service","metadata":{"name":"api","namespace":"shop"},)"
         R"("spec":{"selector":{"app":"api"},"ports":[{"port":80}]}})";
}

// A Namespace held by the finalizer its deletion needs.
std::string namespace_json() {
  // The text has no labels. The finalizer test's edit indexes metadata.labels of the stored copy,
  // so that test needs the server to have added labels.
  return R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"team"},"spec":{"finalizers":["kubernetes"]}})";
}

// A definition of Widget whose schema gives spec.replicas a default, and a Widget that names it.
std::string widget_definition_json() {
  // replicas has a default of 1 and size has none. WritesTheServerDidAsAskedAreDone creates this
  // definition before it saves widget().
  return R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"widgets.example.com"},)"
         R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"widgets","singular":"widget","kind":"Widget"},)"
         R"("versions":[{"name":"v1","served":true,"storage":true,"schema":{"openAPIV3Schema":{"type":"object","properties":{)"
         R"("spec":{"type":"object","properties":{"replicas":{"type":"integer","default":1},"size":{"type":"integer"}}}}}}}]}})";
}
// replicas equals the schema's default of 1. Deleting it therefore comes back as the same value,
// reported as set again to its default.
std::string widget_json() {
  return R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w","namespace":"shop"},)"
         R"("spec":{"replicas":1,"size":2}})";
}

// An object a case saves.
struct Subject {
  // Identifies the object to the save call.
  EntityType entity_type;
  // The REST path that stored and remove use to read back and delete the object. It must match the
  // object's name and namespace.
  const char* path;
  // JSON text passed to the server's upsert. Each factory builds a fresh copy, so repeated cases
  // on the same kind start alike.
  std::string object;
};

// The name and namespace in the entity, the path and the JSON all agree. The leading field of each
// entity is left empty in every subject here.
Subject secret() { return {EntityType::Secret{"", "db", "shop"}, "/api/v1/namespaces/shop/secrets/db", secret_json()}; }
Subject deployment() {
  return {EntityType::Deployment{"", "web", "shop", {}}, "/apis/apps/v1/namespaces/shop/deployments/web",
          deployment_json()};
}
Subject pod() { return {EntityType::Pod{"", "web", "shop"}, "/api/v1/namespaces/shop/pods/web", pod_json()}; }
Subject claim() {
  return {EntityType::PersistentVolumeClaim{"", "data", "shop"}, "/api/v1/namespaces/shop/persistentvolumeclaims/data",
          claim_json()};
}
Subject load_balancer() {
  return {EntityType::Service{"", "front", "shop"}, "/api/v1/namespaces/shop/services/front", load_balancer_json()};
}
Subject builder_deployment() {
  return {EntityType::Deployment{"", "builder", "shop", {}}, "/apis/apps/v1/namespaces/shop/deployments/builder",
          builder_deployment_json()};
}
Subject builder_pod() {
  return {EntityType::Pod{"", "builder", "shop"}, "/api/v1/namespaces/shop/pods/builder", builder_pod_json()};
}
Subject cluster_ip() {
  return {EntityType::Service{"", "api", "shop"}, "/api/v1/namespaces/shop/services/api", cluster_ip_json()};
}
Subject team_namespace() { return {EntityType::Namespace{"team"}, "/api/v1/namespaces/team", namespace_json()}; }
Subject widget() {
  // The entity repeats the definition's group, version, kind and plural, and the path follows
  // them.
  return {EntityType::CustomResourceDefinitionEntity{"", "w", "shop", "v1", "example.com", "Widget", false, "widgets"},
          "/apis/example.com/v1/namespaces/shop/widgets/w", widget_json()};
}

// Uses server_, stored, save and result_text from OperationsTest.
class SaveAnswersTest : public OperationsTest {
 protected:
  struct Save {
    watcher::SaveResult answer;
    // Read back after the upsert, so it is the server's form, not the subject's text.
    json::value before;  // the object stored before the save
    // The object as stored after the save. It is read before the subject is removed.
    json::value stored;
  };
  // Stores the subject, saves it as edited by `edit` from the text the page showed, and removes it.
  Save save_edit(const Subject& subject, const std::function<void(json::object&)>& edit) {
    // The object is read back rather than using subject.object, so the page text holds what the
    // server added. That is how edits can delete serviceAccount, clusterIP or type that the
    // subject text never wrote.
    server_->upsert(subject.object);
    json::value before = stored(subject.path);
    json::object shown = before.as_object();
    // managedFields is dropped from the shown text, so both sides the save compares lack it.
    // Without this, the edit would not be the only difference between them.
    shown.at("metadata").as_object().erase("managedFields");
    // The edit works on a copy, so shown stays the base of the comparison.
    json::object edited = shown;
    edit(edited);
    // The unedited text goes as the base and the edited one as the user's result. The save itself
    // works out what the user changed.
    auto answer = save(subject.entity_type, json::serialize(shown), json::serialize(edited));
    // stored must be read here, before remove, which leaves nothing at the path.
    Save saved{std::move(answer), std::move(before), stored(subject.path)};
    // Removal is checked so the next case can upsert the same path afresh. secret() and
    // cluster_ip() are each saved several times.
    EXPECT_TRUE(server_->remove(subject.path));
    return saved;
  }
};

// at and as_object throw rather than insert when spec is missing or not an object.
json::object& spec(json::object& o) { return o.at("spec").as_object(); }

TEST_F(SaveAnswersTest, RefusalsNameTheFieldWithoutQuotingTheObject) {
  struct Case {
    const char* name;
    Subject subject;
    std::function<void(json::object&)> edit;
    // A substring the answer's text must contain.
    std::string named;  // in the message
  };
  // Every edit here must be refused by the server. The mistyped-field case uses the deployment
  // whose text holds "metadata.uid", so the refusal must stay the unknown field's.
  const Case cases[] = {
      {"data that is not base64", secret(),
       [](json::object& o) { o.at("data").as_object()["token"] = "not base64 at all!"; }, "data.token"},
      {"replicas as text", deployment(), [](json::object& o) { spec(o)["replicas"] = "three"; }, "spec.replicas"},
      // The object holds the text "metadata.uid" (a downward-API fieldPath): the refusal is the
      // mistyped field's, not a replaced object's.
      {"mistyped field beside a downward-API uid", deployment(),
       [](json::object& o) { spec(o)["replicass"] = 3; }, R"(strict decoding error: unknown field "spec.replicass")"},
      // kube-apiserver follows the reason with a diff of the whole spec, both env values in it.
      {"env of a running Pod", pod(),
       [](json::object& o) {
         // The edit writes the env value of the first container. On a Running Pod this is outside
         // what a pod update may change.
         spec(o).at("containers").as_array()[0].as_object().at("env").as_array()[0].as_object()["value"] = NEW_ENV_SECRET;
       },
       "spec: Forbidden: pod updates may not change fields other than `spec.containers[*].image`"},
  };
  // The list holds the plain and base64 password from secret_json, a prefix of the refused data
  // text (so any quoting of it still matches), both env values, and the image "nginx". None of
  // these is in the expected reasons, so finding any of them means the object was quoted.
  const std::string forbidden[] = {PASSWORD,   kube::base64_encode(PASSWORD), "not base64 at all", ENV_SECRET,
                                   NEW_ENV_SECRET, "nginx"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture is declared inside the loop, so each case's log lines are checked alone.
    LogCapture log;
    const auto saved = save_edit(c.subject, c.edit);
    const std::string message = result_text(saved.answer.result);
    // A refusal must come back as an error result, with its text shown when it does not.
    EXPECT_TRUE(saved.answer.result.is<watcher::TaskResult::Error>()) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    // The answer must not say the object was deleted and created again: a refusal is reported as
    // such.
    EXPECT_EQ(message.find("deleted and created again"), std::string::npos) << message;
    for (const auto& value : forbidden) {
      EXPECT_EQ(message.find(value), std::string::npos) << message;
      // Every captured line is checked against every forbidden value, not only the answer.
      for (const auto& line : log.lines()) EXPECT_EQ(line.find(value), std::string::npos) << line;
    }
    // Whole JSON values are compared, so any field a refused save changed would fail here.
    EXPECT_TRUE(saved.stored == saved.before) << "nothing was written";
  }
}

// A definition's `byte` format refuses a text that is not base64, and kube-openapi's reason quotes
// the value again after the one quoted as invalid: the field and the reason are named, the value
// never, in the answer or the log.
TEST_F(SaveAnswersTest, AFormatRefusalNamesTheFieldWithoutTheValue) {
  // The secret field has format byte, so the server checks that every value written to it is
  // base64.
  server_->create(
      R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"keys.example.com"},)"
      R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"keys","singular":"key","kind":"Key"},)"
      R"("versions":[{"name":"v1","served":true,"storage":true,"schema":{"openAPIV3Schema":{"type":"object","properties":{)"
      R"("spec":{"type":"object","properties":{"secret":{"type":"string","format":"byte"}}}}}}}]}})");
  // The subject starts with a valid base64 secret, so only the edit's value is refused.
  const Subject key{EntityType::CustomResourceDefinitionEntity{"", "k", "shop", "v1", "example.com", "Key", false, "keys"},
                    "/apis/example.com/v1/namespaces/shop/keys/k",
                    R"({"apiVersion":"example.com/v1","kind":"Key","metadata":{"name":"k","namespace":"shop"},)"
                    R"("spec":{"secret":"aGVsbG8="}})"};
  LogCapture log;
  // The edit writes the password itself, which the byte format refuses. The test then requires
  // that it appears nowhere.
  const auto saved = save_edit(key, [](json::object& o) { spec(o)["secret"] = PASSWORD; });
  const std::string message = result_text(saved.answer.result);
  EXPECT_TRUE(saved.answer.result.is<watcher::TaskResult::Error>()) << message;
  // The expected text stops before the value the reason would quote again.
  EXPECT_NE(message.find("spec.secret: Invalid value: spec.secret in body must be of type byte"), std::string::npos)
      << message;
  EXPECT_EQ(message.find(PASSWORD), std::string::npos) << message;
  // The log is searched as well, since the value could leak there rather than in the answer.
  for (const auto& line : log.lines()) EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
  // As in the refusal test, the stored object must equal the one read before the save.
  EXPECT_TRUE(saved.stored == saved.before) << "nothing was written";
}

// A Secret's stringData comes back in data, base64 without its line breaks, and a deleted field
// the server defaults comes back with its default, from a custom resource's definition too, or is
// kept by the server's own rules (an alias, allocated addresses): the save did what was asked,
// and the user is told of those fields.
TEST_F(SaveAnswersTest, WritesTheServerDidAsAskedAreDone) {
  // The definition is created once, before all cases, so the widget case's deleted replicas meets
  // the schema's default of 1.
  server_->create(widget_definition_json());
  struct Case {
    const char* name;
    Subject subject;
    std::function<void(json::object&)> edit;
    const char* info;  // named in the information, none when empty
    // Asserts on the object as stored after the save, since the answer alone does not show what
    // was written.
    std::function<void(const json::value& stored)> check;
  };
  const Case cases[] = {
      {"stringData", secret(),
       [](json::object& o) { o["stringData"] = json::object{{"extra", "plain text"}}; }, "",
       [](const json::value& stored) {
         // stringData is written back under data, base64-encoded. That value is expected, and the
         // info stays empty.
         EXPECT_EQ(stored.at_pointer("/data/extra"), kube::base64_encode("plain text").c_str());
       }},
      {"base64 with a line break", secret(),
       [](json::object& o) {
         // The text is split after 16 characters with a newline. The server stores it without the
         // break, and that is still counted as done.
         const std::string text = kube::base64_encode("a longer password than before");
         o.at("data").as_object()["password"] = text.substr(0, 16) + "\n" + text.substr(16);
       },
       "",
       [](const json::value& stored) {
         // The stored value equals the unbroken encoding, so only the line break differed.
         EXPECT_EQ(stored.at_pointer("/data/password"), kube::base64_encode("a longer password than before").c_str());
       }},
      {"deleted revisionHistoryLimit", deployment(),
       [](json::object& o) { spec(o).erase("revisionHistoryLimit"); }, "spec.revisionHistoryLimit",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/revisionHistoryLimit"), 10); }},
      {"deleted type of a Secret", secret(), [](json::object& o) { o.erase("type"); }, "type",
       [](const json::value& stored) { EXPECT_EQ(stored.at("type"), "Opaque"); }},
      // Go's decoder ignores the bits the padding leaves unused: "QR==" is the byte "A".
      {"base64 with unused bits set", secret(), [](json::object& o) { o.at("data").as_object()["password"] = "QR=="; }, "",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/data/password"), "QQ=="); }},
      {"deleted volumeMode of a claim", claim(), [](json::object& o) { spec(o).erase("volumeMode"); }, "spec.volumeMode",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/volumeMode"), "Filesystem"); }},
      {"deleted allocateLoadBalancerNodePorts", load_balancer(),
       [](json::object& o) { spec(o).erase("allocateLoadBalancerNodePorts"); }, "spec.allocateLoadBalancerNodePorts",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/allocateLoadBalancerNodePorts"), true); }},
      {"image of a running Pod", pod(),
       [](json::object& o) { spec(o).at("containers").as_array()[0].as_object()["image"] = "nginx:1.27"; }, "",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/containers/0/image"), "nginx:1.27"); }},
      // A value replaced in one edit: its data key deleted and written again through stringData.
      {"value replaced through stringData", secret(),
       [](json::object& o) {
         // The key is deleted from data and written again through stringData in the same edit. The
         // stored value must be the new one, not the old one kept.
         o.at("data").as_object().erase("password");
         o["stringData"] = json::object{{"password", "fresh"}};
       },
       "",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/data/password"), kube::base64_encode("fresh").c_str()); }},
      {"deleted serviceAccount of a Pod", builder_pod(), [](json::object& o) { spec(o).erase("serviceAccount"); },
       "on every update by its own rules: spec.serviceAccount",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/serviceAccount"), "builder"); }},
      {"deleted serviceAccount of a pod template", builder_deployment(),
       [](json::object& o) { spec(o).at("template").as_object().at("spec").as_object().erase("serviceAccount"); },
       "on every update by its own rules: spec.template.spec.serviceAccount",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/template/spec/serviceAccount"), "builder"); }},
      {"deleted cluster IPs", cluster_ip(),
       [](json::object& o) {
         // Both address fields are deleted. The server keeps them, and the info names both with
         // the count 2.
         spec(o).erase("clusterIP");
         spec(o).erase("clusterIPs");
       },
       "keeps 2 of the deleted fields on every update by its own rules: spec.clusterIP, spec.clusterIPs",
       [](const json::value& stored) {
         EXPECT_TRUE(stored.at_pointer("/spec/clusterIP").is_string());
         // clusterIPs holds exactly one element, the same string as clusterIP.
         EXPECT_EQ(stored.at_pointer("/spec/clusterIPs"), json::array{stored.at_pointer("/spec/clusterIP")});
       }},
      {"deleted IP families", cluster_ip(),
       [](json::object& o) {
         // The info names ipFamilyPolicy before ipFamilies, although the edit erases ipFamilies
         // first.
         spec(o).erase("ipFamilies");
         spec(o).erase("ipFamilyPolicy");
       },
       "keeps 2 of the deleted fields on every update by its own rules: spec.ipFamilyPolicy, spec.ipFamilies",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/ipFamilyPolicy"), "SingleStack"); }},
      {"deleted schema default of a custom resource", widget(), [](json::object& o) { spec(o).erase("replicas"); },
       "again to its default: spec.replicas",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/replicas"), 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto saved = save_edit(c.subject, c.edit);
    // Each case, even one with info, must answer exactly "Done".
    EXPECT_EQ(result_text(saved.answer.result), "Done");
    // Info must be present exactly when the case names a text. *c.info is '\0' only for the empty
    // string.
    EXPECT_EQ(saved.answer.info.has_value(), *c.info != '\0');
    if (saved.answer.info) {
      // Substring match, so the info's wording around the field names may vary.
      EXPECT_NE(saved.answer.info->message.find(c.info), std::string::npos) << saved.answer.info->message;
    }
    // Each case's check then looks at the stored object.
    c.check(saved.stored);
  }
}

// An update never removes a Namespace's finalizers (only its finalize subresource does): deleting
// them saves the rest and names them, as the user must know the Namespace still waits for them.
TEST_F(SaveAnswersTest, ANamespacesFinalizersOutlastASave) {
  // The edit both deletes the finalizers and adds a label. The label shows the rest of the save
  // was written.
  const auto saved = save_edit(team_namespace(), [](json::object& o) {
    o.at("spec").as_object().erase("finalizers");
    // at("labels") throws if the stored Namespace has no labels, so this relies on the server
    // having added them.
    o.at("metadata").at("labels").as_object()["team"] = "shop";
  });
  const std::string message = result_text(saved.answer.result);
  // A kept finalizer turns the answer into an error even though the save was written. The message
  // says "saved, but".
  EXPECT_TRUE(saved.answer.result.is<watcher::TaskResult::Error>()) << message;
  EXPECT_NE(message.find("saved, but the server kept 1 of the deleted fields: spec.finalizers"), std::string::npos)
      << message;
  // The kept field is reported in the error text, not in info.
  EXPECT_FALSE(saved.answer.info.has_value());
  // The finalizers are unchanged, since an update cannot remove them.
  EXPECT_EQ(saved.stored.at_pointer("/spec/finalizers"), json::array{"kubernetes"});
  // The label added by the same edit was stored.
  EXPECT_EQ(saved.stored.at_pointer("/metadata/labels/team"), "shop");
}

// What the server stores in its own form counts as written; what it really dropped or
// changed does not.
TEST(NotTaken, ValuesStoredInTheServersFormAreTaken) {
  // base is the text shown, edited is the user's text, and answer is the server's stored object.
  // expected lists each field not taken, in the order not_taken returns them.
  struct Case {
    const char* name;
    std::string base;
    std::string edited;
    std::string answer;
    std::vector<NotTaken> expected;
    // Left empty for built-in kinds. The loop then passes a null schema pointer.
    std::string schema = {};  // a custom resource's openAPIV3Schema
  };
  // Turns a list of keys into the path form NotTaken holds, for example {"spec","replicas"}.
  const auto path = [](std::initializer_list<const char*> keys) { return std::vector<std::string>(keys.begin(), keys.end()); };
  // Each prefix lacks its closing brace and is joined to a spec text to form a whole object.
  const std::string deployment_kind = R"({"apiVersion":"apps/v1","kind":"Deployment",)";
  const std::string pod_kind = R"({"apiVersion":"v1","kind":"Pod",)";
  const std::string service_kind = R"({"apiVersion":"v1","kind":"Service",)";
  // replicas defaults to 1, and each limits entry's max defaults to 2. tuning defaults to
  // {"mode":"auto"} with level defaulting to 3, while extra has no default, so a tuning holding
  // extra cannot be explained by defaults alone.
  const std::string widget_schema =
      R"({"type":"object","properties":{"spec":{"type":"object","properties":{"replicas":{"type":"integer","default":1},)"
      R"("limits":{"type":"object","additionalProperties":{"type":"object","properties":{"max":{"type":"integer","default":2}}}},)"
      R"("tuning":{"type":"object","default":{"mode":"auto"},"properties":{"mode":{"type":"string"},)"
      R"("level":{"type":"integer","default":3},"extra":{"type":"integer"}}}}}}})";
  // Times stored in another form of the same instant count as taken: 12:00+02:00 is 10:00Z, and a
  // dropped fraction is not reported. 12:00+02:00 stored as 12:00Z is two hours off, so it is
  // Changed. Base64 that decodes to the same bytes counts as taken, while other bytes are Changed.
  // A deleted field that returns at the kind's default is Defaulted, at its old value Kept, and
  // through an alias or allocation KeptByRule.
  const Case cases[] = {
      {"time with an offset", R"({"t":"2026-01-01T08:00:00Z"})", R"({"t":"2026-01-01T12:00:00+02:00"})",
       R"({"t":"2026-01-01T10:00:00Z"})", {}},
      {"time with a fraction", R"({})", R"({"t":"2026-01-01T10:00:00.250Z"})", R"({"t":"2026-01-01T10:00:00Z"})", {}},
      {"another instant", R"({})", R"({"t":"2026-01-01T12:00:00+02:00"})", R"({"t":"2026-01-01T12:00:00Z"})",
       {{path({"t"}), NotTakenHow::Changed}}},
      {"base64 with line breaks", R"({})", R"({"data":{"k":"aGVs\nbG8gd29y\nbGQ="}})", R"({"data":{"k":"aGVsbG8gd29ybGQ="}})", {}},
      {"base64 with unused bits set", R"({})", R"({"data":{"k":"QR=="}})", R"({"data":{"k":"QQ=="}})", {}},
      {"other bytes", R"({})", R"({"data":{"k":"aGVsbG8="}})", R"({"data":{"k":"aGVsbG8gd29ybGQ="}})",
       {{path({"data", "k"}), NotTakenHow::Changed}}},
      {"stringData folded into data", R"({"apiVersion":"v1","kind":"Secret"})",
       R"({"apiVersion":"v1","kind":"Secret","stringData":{"k":"hello"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"aGVsbG8="}})", {}},
      {"stringData not stored", R"({"apiVersion":"v1","kind":"Secret"})",
       R"({"apiVersion":"v1","kind":"Secret","stringData":{"k":"hello"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"b3RoZXI="}})", {{path({"stringData", "k"}), NotTakenHow::Dropped}}},
      {"deleted field defaulted", deployment_kind + R"("spec":{"revisionHistoryLimit":5}})", deployment_kind + R"("spec":{}})",
       deployment_kind + R"("spec":{"revisionHistoryLimit":10}})", {{path({"spec", "revisionHistoryLimit"}), NotTakenHow::Defaulted}}},
      {"deleted field kept", deployment_kind + R"("spec":{"revisionHistoryLimit":5}})", deployment_kind + R"("spec":{}})",
       deployment_kind + R"("spec":{"revisionHistoryLimit":5}})", {{path({"spec", "revisionHistoryLimit"}), NotTakenHow::Kept}}},
      {"deleted pod spec field defaulted", deployment_kind + R"("spec":{"template":{"spec":{"dnsPolicy":"Default"}}}})",
       deployment_kind + R"("spec":{"template":{"spec":{}}}})", deployment_kind + R"("spec":{"template":{"spec":{"dnsPolicy":"ClusterFirst"}}}})",
       {{path({"spec", "template", "spec", "dnsPolicy"}), NotTakenHow::Defaulted}}},
      {"deleted mapping defaulted", deployment_kind + R"("spec":{"strategy":{"type":"Recreate"}}})", deployment_kind + R"("spec":{}})",
       deployment_kind + R"("spec":{"strategy":{"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":"25%","maxSurge":"25%"}}}})",
       {{path({"spec", "strategy"}), NotTakenHow::Defaulted}}},
      // The table is the kind's: SetDefaults_Pod's enableServiceLinks is not a template's default,
      // nor is a DaemonSet's maxUnavailable a StatefulSet's, nor a Deployment's replicas a custom resource's.
      {"pod template's enableServiceLinks kept", deployment_kind + R"("spec":{"template":{"spec":{"enableServiceLinks":true}}}})",
       deployment_kind + R"("spec":{"template":{"spec":{}}}})", deployment_kind + R"("spec":{"template":{"spec":{"enableServiceLinks":true}}}})",
       {{path({"spec", "template", "spec", "enableServiceLinks"}), NotTakenHow::Kept}}},
      {"pod's enableServiceLinks defaulted", pod_kind + R"("spec":{"enableServiceLinks":false}})", pod_kind + R"("spec":{}})",
       pod_kind + R"("spec":{"enableServiceLinks":true}})", {{path({"spec", "enableServiceLinks"}), NotTakenHow::Defaulted}}},
      {"stateful set's maxUnavailable kept",
       R"({"apiVersion":"apps/v1","kind":"StatefulSet","spec":{"updateStrategy":{"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":1}}}})",
       R"({"apiVersion":"apps/v1","kind":"StatefulSet","spec":{"updateStrategy":{"type":"RollingUpdate","rollingUpdate":{}}}})",
       R"({"apiVersion":"apps/v1","kind":"StatefulSet","spec":{"updateStrategy":{"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":1}}}})",
       {{path({"spec", "updateStrategy", "rollingUpdate", "maxUnavailable"}), NotTakenHow::Kept}}},
      {"custom resource's replicas kept", R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":1}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":1}})",
       {{path({"spec", "replicas"}), NotTakenHow::Kept}}},
      {"Secret's type defaulted", R"({"apiVersion":"v1","kind":"Secret","type":"Opaque"})", R"({"apiVersion":"v1","kind":"Secret"})",
       R"({"apiVersion":"v1","kind":"Secret","type":"Opaque"})", {{path({"type"}), NotTakenHow::Defaulted}}},
      {"namespace's name label defaulted",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop","labels":{"kubernetes.io/metadata.name":"shop"}}})",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop","labels":{"kubernetes.io/metadata.name":"shop"}}})",
       {{path({"metadata", "labels"}), NotTakenHow::Defaulted}}},
      {"another label of a namespace kept",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop","labels":{"team":"shop"}}})",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop","labels":{"team":"shop"}}})",
       {{path({"metadata", "labels"}), NotTakenHow::Kept}}},
      {"session affinity timeout of ClientIP defaulted",
       service_kind + R"("spec":{"sessionAffinity":"ClientIP","sessionAffinityConfig":{"clientIP":{"timeoutSeconds":60}}}})",
       service_kind + R"("spec":{"sessionAffinity":"ClientIP"}})",
       service_kind + R"("spec":{"sessionAffinity":"ClientIP","sessionAffinityConfig":{"clientIP":{"timeoutSeconds":10800}}}})",
       {{path({"spec", "sessionAffinityConfig"}), NotTakenHow::Defaulted}}},
      {"allocateLoadBalancerNodePorts of a ClusterIP Service kept", service_kind + R"("spec":{"allocateLoadBalancerNodePorts":true}})",
       service_kind + R"("spec":{}})", service_kind + R"("spec":{"type":"ClusterIP","allocateLoadBalancerNodePorts":true}})",
       {{path({"spec", "allocateLoadBalancerNodePorts"}), NotTakenHow::Kept}}},
      {"claim's volumeMode defaulted", R"({"apiVersion":"v1","kind":"PersistentVolumeClaim","spec":{"volumeMode":"Filesystem"}})",
       R"({"apiVersion":"v1","kind":"PersistentVolumeClaim","spec":{}})",
       R"({"apiVersion":"v1","kind":"PersistentVolumeClaim","spec":{"volumeMode":"Filesystem"}})",
       {{path({"spec", "volumeMode"}), NotTakenHow::Defaulted}}},
      {"volume's reclaim policy defaulted",
       R"({"apiVersion":"v1","kind":"PersistentVolume","spec":{"persistentVolumeReclaimPolicy":"Retain"}})",
       R"({"apiVersion":"v1","kind":"PersistentVolume","spec":{}})",
       R"({"apiVersion":"v1","kind":"PersistentVolume","spec":{"persistentVolumeReclaimPolicy":"Retain","volumeMode":"Filesystem"}})",
       {{path({"spec", "persistentVolumeReclaimPolicy"}), NotTakenHow::Defaulted}}},
      {"custom resource's replicas defaulted by its schema", R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":3}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":1}})",
       {{path({"spec", "replicas"}), NotTakenHow::Defaulted}}, widget_schema},
      {"custom resource's field of a map value defaulted by its schema",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{"cpu":{"max":4}}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{"cpu":{}}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{"cpu":{"max":2}}}})",
       {{path({"spec", "limits", "cpu", "max"}), NotTakenHow::Defaulted}}, widget_schema},
      // Defaulting sets missing properties; a map's entry is never missing, so it is not set again.
      {"custom resource's map value kept", R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{"cpu":{"max":2}}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"limits":{"cpu":{"max":2}}}})",
       {{path({"spec", "limits", "cpu"}), NotTakenHow::Kept}}, widget_schema},
      {"custom resource's mapping defaulted with the defaults inside it",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"tuning":{"level":5}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"tuning":{"mode":"auto","level":3}}})",
       {{path({"spec", "tuning"}), NotTakenHow::Defaulted}}, widget_schema},
      {"custom resource's mapping kept with a member no default gives",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"tuning":{"level":5}}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"tuning":{"mode":"auto","level":3,"extra":1}}})",
       {{path({"spec", "tuning"}), NotTakenHow::Kept}}, widget_schema},
      {"custom resource's replicas kept at another value than its schema's default",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":3}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","spec":{"replicas":3}})",
       {{path({"spec", "replicas"}), NotTakenHow::Kept}}, widget_schema},
      {"serviceAccount kept as its name's alias", deployment_kind + R"("spec":{"template":{"spec":{"serviceAccountName":"b","serviceAccount":"b"}}}})",
       deployment_kind + R"("spec":{"template":{"spec":{"serviceAccountName":"b"}}}})",
       deployment_kind + R"("spec":{"template":{"spec":{"serviceAccountName":"b","serviceAccount":"b"}}}})",
       {{path({"spec", "template", "spec", "serviceAccount"}), NotTakenHow::KeptByRule}}},
      {"serviceAccount kept at another value than the name", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"c"}})",
       pod_kind + R"("spec":{"serviceAccountName":"b"}})", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"c"}})",
       {{path({"spec", "serviceAccount"}), NotTakenHow::Kept}}},
      // The alias explains a deleted field only by the other as the user wrote it: each cannot be
      // the other's reason when both were deleted and came back.
      {"serviceAccountName kept as the alias's value", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       pod_kind + R"("spec":{"serviceAccount":"b"}})", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       {{path({"spec", "serviceAccountName"}), NotTakenHow::KeptByRule}}},
      {"both service account fields deleted and kept", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       pod_kind + R"("spec":{}})", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       {{path({"spec", "serviceAccountName"}), NotTakenHow::Kept}, {path({"spec", "serviceAccount"}), NotTakenHow::Kept}}},
      {"serviceAccount kept beside another name written", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       pod_kind + R"("spec":{"serviceAccountName":"c"}})", pod_kind + R"("spec":{"serviceAccountName":"b","serviceAccount":"b"}})",
       {{path({"spec", "serviceAccountName"}), NotTakenHow::Changed}, {path({"spec", "serviceAccount"}), NotTakenHow::Kept}}},
      {"health check node port of a Local LoadBalancer kept",
       service_kind + R"("spec":{"type":"LoadBalancer","externalTrafficPolicy":"Local","healthCheckNodePort":32000}})",
       service_kind + R"("spec":{"type":"LoadBalancer","externalTrafficPolicy":"Local"}})",
       service_kind + R"("spec":{"type":"LoadBalancer","externalTrafficPolicy":"Local","healthCheckNodePort":32000}})",
       {{path({"spec", "healthCheckNodePort"}), NotTakenHow::KeptByRule}}},
      {"cluster IP of an ExternalName Service kept", service_kind + R"("spec":{"type":"ExternalName","clusterIP":"10.0.0.1"}})",
       service_kind + R"("spec":{"type":"ExternalName"}})", service_kind + R"("spec":{"type":"ExternalName","clusterIP":"10.0.0.1"}})",
       {{path({"spec", "clusterIP"}), NotTakenHow::Kept}}},
      {"namespace's finalizers kept", R"({"apiVersion":"v1","kind":"Namespace","spec":{"finalizers":["kubernetes"]}})",
       R"({"apiVersion":"v1","kind":"Namespace","spec":{}})",
       R"({"apiVersion":"v1","kind":"Namespace","spec":{"finalizers":["kubernetes"]}})",
       {{path({"spec", "finalizers"}), NotTakenHow::Kept}}},
      {"data value replaced through stringData", R"({"apiVersion":"v1","kind":"Secret","data":{"k":"b2xk"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{},"stringData":{"k":"fresh"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"ZnJlc2g="}})", {}},
      {"data value not replaced through stringData", R"({"apiVersion":"v1","kind":"Secret","data":{"k":"b2xk"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{},"stringData":{"k":"fresh"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"b2xk"}})",
       {{path({"data", "k"}), NotTakenHow::Kept}, {path({"stringData", "k"}), NotTakenHow::Dropped}}},
      {"priority class's preemption policy defaulted",
       R"({"apiVersion":"scheduling.k8s.io/v1","kind":"PriorityClass","preemptionPolicy":"PreemptLowerPriority"})",
       R"({"apiVersion":"scheduling.k8s.io/v1","kind":"PriorityClass"})",
       R"({"apiVersion":"scheduling.k8s.io/v1","kind":"PriorityClass","preemptionPolicy":"PreemptLowerPriority"})",
       {{path({"preemptionPolicy"}), NotTakenHow::Defaulted}}},
      {"definition's names and conversion defaulted",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget",)"
       R"("plural":"widgets","singular":"widget","listKind":"WidgetList"},"conversion":{"strategy":"None"}}})",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget",)"
       R"("plural":"widgets"}}})",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget",)"
       R"("plural":"widgets","singular":"widget","listKind":"WidgetList"},"conversion":{"strategy":"None"}}})",
       {{path({"spec", "names", "singular"}), NotTakenHow::Defaulted},
        {path({"spec", "names", "listKind"}), NotTakenHow::Defaulted},
        {path({"spec", "conversion"}), NotTakenHow::Defaulted}}},
      {"definition's other singular name kept",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget","singular":"w"}}})",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget"}}})",
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","spec":{"names":{"kind":"Widget","singular":"w"}}})",
       {{path({"spec", "names", "singular"}), NotTakenHow::Kept}}},
      {"network policy's types defaulted by its egress",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","spec":{"policyTypes":["Egress"],"egress":[{}]}})",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","spec":{"egress":[{}]}})",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","spec":{"policyTypes":["Ingress","Egress"],"egress":[{}]}})",
       {{path({"spec", "policyTypes"}), NotTakenHow::Defaulted}}},
  };
  // Each case runs the two pure functions directly, with no server.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The edited object is parsed once, because not_taken needs it beside the changes computed
    // from it.
    const json::object edited = json::parse(c.edited).as_object();
    // user_changes diffs the base against the edited text. not_taken then checks only those
    // changes against the answer, so a field the user did not touch is never reported.
    const auto changes = watcher::operations::user_changes(json::parse(c.base).as_object(), edited);
    // An empty schema text gives a null value rather than a parse of empty input.
    const json::value schema = c.schema.empty() ? json::value() : json::parse(c.schema);
    // The schema pointer is non-null only for the custom-resource cases, so the kind's own
    // defaults table applies to the others.
    const auto missed = watcher::operations::not_taken(changes, edited, json::parse(c.answer).as_object(),
                                                       schema.is_object() ? &schema.get_object() : nullptr);
    // ASSERT stops the case before the loop below could index past the shorter list.
    ASSERT_EQ(missed.size(), c.expected.size());
    // Order matters: for example, serviceAccountName must come before serviceAccount, and
    // singular, listKind and conversion in that order.
    for (std::size_t i = 0; i < missed.size(); ++i) {
      // Paths are compared whole, so a mapping reported at its parent, such as spec.strategy, does
      // not match a path to one of its members.
      EXPECT_EQ(missed[i].path, c.expected[i].path);
      EXPECT_EQ(missed[i].how, c.expected[i].how);
    }
  }
}

}  // namespace
}  // namespace operations_tests
