/*
 * Runs each save case against a fake API server and checks the outcome. For each case it builds
 * one object as JSON: a Deployment, a Service, a Secret, or a custom resource of one of two
 * definitions that differ only in a status subresource. It creates the object, reads it back as
 * the page shows it, applies the user's edit to a copy, and lets the cluster change the stored
 * object meanwhile. It then calls save with the shown and edited texts. Last, it checks four
 * things: the report's prefix, that no Secret value leaks into the report or log, whether a PATCH
 * was sent, and what the server stored.
 */
#include <fmt/format.h>

#include "fixture.h"
#include "kube/base64.h"

namespace operations_tests {
namespace {

using entity::EntityType;
namespace json = boost::json;

// Two containers (the second with three env entries), three init containers, finalizers, a
// security setting: what kubectl and controllers change while a page is open.
std::string deployment_json(std::string_view name) {
  // Doubled braces are literal braces for fmt; the single placeholder is the name. The proxy
  // container's env order LEVEL, HOST, PORT is what env-added-after-its-source reorders, and the
  // three init containers are what the reorder cases move.
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"{}","namespace":"shop","labels":{{"app":"web"}},)"
      R"("finalizers":["example.com/audit","example.com/backup"]}},)"
      R"("spec":{{"replicas":1,"selector":{{"matchLabels":{{"app":"web"}}}},"template":{{"metadata":{{"labels":{{"app":"web"}}}},)"
      R"("spec":{{"initContainers":[{{"name":"migrate","image":"tool:1"}},{{"name":"seed","image":"tool:1"}},)"
      R"({{"name":"warm","image":"tool:1"}}],"containers":[)"
      R"({{"name":"web","image":"nginx:1.25","securityContext":{{"runAsUser":1000}},"env":[{{"name":"MODE","value":"live"}}],)"
      R"("ports":[{{"containerPort":80,"protocol":"TCP"}}]}},)"
      R"({{"name":"proxy","image":"envoy:1.28","env":[{{"name":"LEVEL","value":"info"}},{{"name":"HOST","value":"0.0.0.0"}},)"
      R"({{"name":"PORT","value":"9901"}}]}}]}}}}}}}})",
      name);
}

// A Secret's values, which no message or log line may show.
constexpr std::string_view BEFORE = "s3cr3t-as-shown";
// Set by a cluster change meanwhile; MINE is what the user types into stringData.
constexpr std::string_view ROTATED = "r0tated-meanwhile";
constexpr std::string_view MINE = "m1ne-typed-in";

// Secret data holds base64, so data.a stores BEFORE encoded, and checks compare against encoded
// values rather than the plain text.
std::string secret_json(std::string_view name) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Secret","metadata":{{"name":"{}","namespace":"shop"}},"type":"Opaque",)"
      R"("data":{{"a":"{}"}}}})",
      name, kube::base64_encode(BEFORE));
}

// Two named ports, each with a node port, so the ports case can change one item per side.
std::string service_json(std::string_view name) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Service","metadata":{{"name":"{}","namespace":"shop"}},"spec":{{"type":"NodePort",)"
      R"("selector":{{"app":"web"}},"ports":[{{"name":"http","protocol":"TCP","port":80,"targetPort":8080,"nodePort":30080}},)"
      R"({{"name":"admin","protocol":"TCP","port":9000,"targetPort":9000,"nodePort":30900}}]}}}})",
      name);
}

// A definition of `kind` in example.com, with or without a status subresource.
std::string definition_json(std::string_view kind, std::string_view singular, std::string_view plural,
                            bool status_subresource) {
  // Positional arguments: {0} kind, {1} plural, {2} singular, {3} the optional subresources
  // fragment placed before schema. The fragment is an argument, so its single braces are not
  // parsed as format fields. For example, ("Widget","widget","widgets",false) names the definition
  // widgets.example.com and has no subresources key. The preserve-unknown-fields schema lets
  // spec.size and status.phase be stored as given.
  return fmt::format(
      R"({{"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{{"name":"{1}.example.com"}},)"
      R"("spec":{{"group":"example.com","scope":"Namespaced","names":{{"plural":"{1}","singular":"{2}","kind":"{0}"}},)"
      R"("versions":[{{"name":"v1","served":true,"storage":true,{3})"
      R"("schema":{{"openAPIV3Schema":{{"type":"object","x-kubernetes-preserve-unknown-fields":true}}}}}}]}}}})",
      kind, plural, singular,
      status_subresource ? R"("subresources":{"status":{}},)" : "");
}

// Every custom object starts at spec.size 1 and status.phase Pending, the values the widget and
// gadget cases change.
std::string custom_json(std::string_view kind, std::string_view name) {
  return fmt::format(
      R"({{"apiVersion":"example.com/v1","kind":"{}","metadata":{{"name":"{}","namespace":"shop"}},)"
      R"("spec":{{"size":1}},"status":{{"phase":"Pending"}}}})",
      kind, name);
}

enum class Kind { Deployment, Service, Secret, Widget, Gadget };  // Widget: no status subresource; Gadget: one

// The switch covers every enumerator, so the trailing empty return is reached only by a value
// outside the enum.
std::string object_json(Kind kind, std::string_view name) {
  switch (kind) {
    case Kind::Deployment: return deployment_json(name);
    case Kind::Service: return service_json(name);
    case Kind::Secret: return secret_json(name);
    case Kind::Widget: return custom_json("Widget", name);
    case Kind::Gadget: return custom_json("Gadget", name);
  }
  return {};
}

// Builds the path that stored() reads back, always in namespace shop, using the plurals that
// definition_json registers for the custom kinds.
std::string path_of(Kind kind, std::string_view name) {
  switch (kind) {
    case Kind::Deployment: return fmt::format("/apis/apps/v1/namespaces/shop/deployments/{}", name);
    case Kind::Service: return fmt::format("/api/v1/namespaces/shop/services/{}", name);
    case Kind::Secret: return fmt::format("/api/v1/namespaces/shop/secrets/{}", name);
    case Kind::Widget: return fmt::format("/apis/example.com/v1/namespaces/shop/widgets/{}", name);
    case Kind::Gadget: return fmt::format("/apis/example.com/v1/namespaces/shop/gadgets/{}", name);
  }
  return {};
}

// For custom kinds, the version, group, kind and plural given to save repeat those of
// definition_json and path_of. The PodList return is reached only by a value outside the enum.
EntityType entity_type_of(Kind kind, const std::string& name) {
  switch (kind) {
    case Kind::Deployment: return EntityType::Deployment{"", name, "shop", {}};
    case Kind::Service: return EntityType::Service{"", name, "shop"};
    case Kind::Secret: return EntityType::Secret{"", name, "shop"};
    case Kind::Widget:
      return EntityType::CustomResourceDefinitionEntity{"", name, "shop", "v1", "example.com", "Widget", false, "widgets"};
    case Kind::Gadget:
      return EntityType::CustomResourceDefinitionEntity{"", name, "shop", "v1", "example.com", "Gadget", false, "gadgets"};
  }
  return EntityType::PodList{};
}

// The names of a list's items, in order.
std::vector<std::string> names(const json::value& object, std::string_view list) {
  // Throws if the pointer does not resolve to an array, or if an object item lacks a name. That is
  // wanted in a test, since it fails the case.
  std::vector<std::string> out;
  for (const auto& item : object.at_pointer(list).as_array()) {
    // String items such as finalizers are their own names; object items use their name field. For
    // example, the containers list gives web, proxy.
    out.push_back(json::value_to<std::string>(item.is_string() ? item : item.at("name")));
  }
  return out;
}

using Names = std::vector<std::string>;

// The first field is the case name; the second is the dotted path of the conflicting field, with
// list items named by merge key. For example, same-field gives
// spec.template.spec.containers[name=web].image.
constexpr std::string_view REFUSED = "error update yaml: error update yaml {}: not saved: changed on the cluster since the "
                                     "page showed it, to other values than yours: {}.";

// A save while the cluster changed the object: what both changed is compared exactly, lists of
// built-in kinds merge item by item by their merge key (changes to other items or other fields
// of an item are kept together), the same field changed to different values refuses the save
// and is named, and a custom resource without a status subresource guards its status too. A
// merged list keeps the cluster's order where the user did not reorder, and the user's where
// only the user did; two different orders refuse. A Secret's stringData is a write of its data,
// and no value of a Secret is shown.
TEST_F(OperationsTest, SaveMergesWhatTheClusterChangedMeanwhile) {
  // Both definitions are created once, before any Widget or Gadget object is created in the loop
  // below.
  server_->create(definition_json("Widget", "widget", "widgets", false));
  server_->create(definition_json("Gadget", "gadget", "gadgets", true));
  // Each helper returns a reference, so an edit changes the document in place; at_pointer throws
  // if the path is absent.
  const auto container = [](json::value& o, int i) -> json::object& {
    return o.at_pointer(fmt::format("/spec/template/spec/containers/{}", i)).as_object();
  };
  const auto labels = [](json::value& o) -> json::object& { return o.at_pointer("/metadata/labels").as_object(); };
  const auto field = [](json::value& o, std::string_view pointer) -> json::object& {
    return o.at_pointer(pointer).as_object();
  };
  const auto list = [](json::value& o, std::string_view pointer) -> json::array& {
    return o.at_pointer(pointer).as_array();
  };
  // The item is copied before erase, because erase invalidates the reference. For example, from 2
  // on migrate, seed, warm gives warm, migrate, seed.
  const auto move_to_front = [](json::array& items, std::size_t from) {
    json::value item = items[from];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin(), std::move(item));
  };
  // What kubectl replace does when it puts a container before the others.
  const auto insert_log_first = [&](json::value& o) {
    auto& containers = list(o, "/spec/template/spec/containers");
    containers.insert(containers.begin(), json::object{{"name", "log"}, {"image", "fluent-bit:3"}});
  };
  const auto data = [](json::value& o) -> json::object& { return o.at("data").as_object(); };
  // Wrapped as a json value, so it compares directly with stored data entries.
  const auto encoded = [](std::string_view value) { return json::value(kube::base64_encode(value)); };
  // meanwhile may be null, meaning the cluster changes nothing. The reported prefix is tested with
  // starts_with, and wrote says whether a PATCH is expected.
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(json::value&)> edit;
    std::function<void(json::value&)> meanwhile;
    std::string reported;  // prefix; empty where any answer after the write will do
    bool wrote;
    std::function<void(const json::value& stored)> check;
  };
  const Case cases[] = {
      {"zero-inside", Kind::Deployment, [&](json::value& o) { container(o, 0)["image"] = "nginx:1.26"; },
       [&](json::value& o) { container(o, 0).at("securityContext").as_object()["allowPrivilegeEscalation"] = false; },
       "Done", true,
       [](const json::value& s) {
         // zero-inside: the user changed web's image while the cluster added a field inside web's
         // securityContext. Different fields of one container both survive.
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/image"), "nginx:1.26");
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/securityContext"),
                   json::parse(R"({"runAsUser":1000,"allowPrivilegeEscalation":false})"));
       }},
      {"empty-label", Kind::Deployment, [&](json::value& o) { labels(o)["tier"] = "web"; },
       [&](json::value& o) { labels(o)["tier"] = ""; }, fmt::format(REFUSED, "empty-label", "metadata.labels.tier"),
       false, [](const json::value& s) { EXPECT_EQ(s.at_pointer("/metadata/labels/tier"), ""); }},
      {"version-label", Kind::Deployment, [&](json::value& o) { labels(o)["version"] = "1.1"; },
       [&](json::value& o) { labels(o)["version"] = "1.10"; },
       fmt::format(REFUSED, "version-label", "metadata.labels.version"), false,
       [](const json::value& s) { EXPECT_EQ(s.at_pointer("/metadata/labels/version"), "1.10"); }},
      {"false-meanwhile", Kind::Deployment,
       [&](json::value& o) { field(o, "/spec/template/spec")["automountServiceAccountToken"] = true; },
       [&](json::value& o) { field(o, "/spec/template/spec")["automountServiceAccountToken"] = false; },
       fmt::format(REFUSED, "false-meanwhile", "spec.template.spec.automountServiceAccountToken"), false,
       [](const json::value& s) {
         // Like empty-label ("" against "web") and version-label ("1.10" against "1.1"), a false
         // or lookalike value set meanwhile still differs from the user's, so the save is refused
         // and the cluster's value stays.
         EXPECT_EQ(s.at_pointer("/spec/template/spec/automountServiceAccountToken"), false);
       }},
      {"other-container", Kind::Deployment,
       [&](json::value& o) { container(o, 0).at("env").at(0).as_object()["value"] = "test"; },
       [&](json::value& o) { container(o, 1).at("env").at(0).as_object()["value"] = "debug"; }, "Done", true,
       [](const json::value& s) {
         // other-container: the two env edits touch different containers, web and proxy, so both
         // are kept.
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/env/0/value"), "test");
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/1/env/0/value"), "debug");
       }},
      {"same-container", Kind::Deployment,
       [&](json::value& o) { container(o, 0).at("env").as_array().push_back({{"name", "DEBUG"}, {"value", "1"}}); },
       [&](json::value& o) { container(o, 0)["image"] = "nginx:1.26"; }, "Done", true,
       [](const json::value& s) {
         // same-container: the user appended DEBUG to web's env while the cluster changed web's
         // image. Matching by item keeps both changes.
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/image"), "nginx:1.26");
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/env"),
                   json::parse(R"([{"name":"MODE","value":"live"},{"name":"DEBUG","value":"1"}])"));
       }},
      {"same-field", Kind::Deployment, [&](json::value& o) { container(o, 0)["image"] = "nginx:1.26"; },
       [&](json::value& o) { container(o, 0)["image"] = "nginx:1.27"; },
       fmt::format(REFUSED, "same-field", "spec.template.spec.containers[name=web].image"), false,
       [](const json::value& s) { EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/image"), "nginx:1.27"); }},
      {"same-env", Kind::Deployment,
       [&](json::value& o) { container(o, 0).at("env").at(0).as_object()["value"] = "test"; },
       [&](json::value& o) { container(o, 0).at("env").at(0).as_object()["value"] = "staging"; },
       fmt::format(REFUSED, "same-env", "spec.template.spec.containers[name=web].env[name=MODE].value"), false,
       [](const json::value& s) { EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/0/env/0/value"), "staging"); }},
      {"removed-item", Kind::Deployment,
       [&](json::value& o) { o.at_pointer("/spec/template/spec/containers").as_array().pop_back(); },
       [&](json::value& o) { container(o, 1)["image"] = "envoy:1.29"; },
       fmt::format(REFUSED, "removed-item", "spec.template.spec.containers[name=proxy]"), false,
       [](const json::value& s) { EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/1/image"), "envoy:1.29"); }},
      {"finalizers", Kind::Deployment, [&](json::value& o) {
         // finalizers: the user drops the first finalizer while the cluster appends one. The
         // stored list removes the first and keeps the addition.
         auto& finalizers = o.at_pointer("/metadata/finalizers").as_array();
         finalizers.erase(finalizers.begin());
       },
       [&](json::value& o) { o.at_pointer("/metadata/finalizers").as_array().push_back("example.com/cleanup"); },
       "Done", true,
       [](const json::value& s) {
         // The result, backup then cleanup, is the cluster's list minus the finalizer the user
         // removed.
         EXPECT_EQ(s.at_pointer("/metadata/finalizers"), json::parse(R"(["example.com/backup","example.com/cleanup"])"));
       }},
      {"finalizer-inserted-first", Kind::Deployment,
       [&](json::value& o) {
         // The user again removes the first finalizer, audit.
         auto& finalizers = list(o, "/metadata/finalizers");
         finalizers.erase(finalizers.begin());
       },
       [&](json::value& o) {
         auto& finalizers = list(o, "/metadata/finalizers");
         // The cluster puts lock first; the check expects lock kept in front, audit gone, and
         // backup after.
         finalizers.insert(finalizers.begin(), "example.com/lock");
       },
       "Done", true,
       [](const json::value& s) {
         EXPECT_EQ(names(s, "/metadata/finalizers"), (Names{"example.com/lock", "example.com/backup"}));
       }},
      // kubectl replace put a container first while the page changed another.
      {"container-inserted-first", Kind::Deployment, [&](json::value& o) { container(o, 0)["image"] = "nginx:1.26"; },
       insert_log_first,
       "Done", true,
       [](const json::value& s) {
         // log now sits at index 0, so the user's image change to web is checked at index 1.
         EXPECT_EQ(names(s, "/spec/template/spec/containers"), (Names{"log", "web", "proxy"}));
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/1/image"), "nginx:1.26");
       }},
      {"container-moved", Kind::Deployment, [&](json::value& o) { container(o, 0)["image"] = "nginx:1.26"; },
       [&](json::value& o) { move_to_front(list(o, "/spec/template/spec/containers"), 1); }, "Done", true,
       [](const json::value& s) {
         // The cluster moved proxy ahead of web. Its order is kept, and the user's image lands on
         // web, now second.
         EXPECT_EQ(names(s, "/spec/template/spec/containers"), (Names{"proxy", "web"}));
         EXPECT_EQ(s.at_pointer("/spec/template/spec/containers/1/image"), "nginx:1.26");
       }},
      // The user's move wins; the container the cluster put first meanwhile stays first.
      {"own-reorder", Kind::Deployment,
       [&](json::value& o) { move_to_front(list(o, "/spec/template/spec/containers"), 1); },
       insert_log_first,
       "Done", true,
       [](const json::value& s) {
         // The user moved proxy before web and the cluster inserted log first. Both are applied:
         // log, proxy, web.
         EXPECT_EQ(names(s, "/spec/template/spec/containers"), (Names{"log", "proxy", "web"}));
       }},
      // An item one side added stays after the item it followed, though the other side moved items.
      {"init-container-added-meanwhile", Kind::Deployment,
       [&](json::value& o) { move_to_front(list(o, "/spec/template/spec/initContainers"), 2); },
       [&](json::value& o) {
         // The user moved warm first while the cluster inserted check after migrate. check still
         // follows migrate in the user's order.
         auto& init = list(o, "/spec/template/spec/initContainers");
         init.insert(init.begin() + 1, json::object{{"name", "check"}, {"image", "tool:1"}});
       },
       "Done", true,
       [](const json::value& s) {
         EXPECT_EQ(names(s, "/spec/template/spec/initContainers"), (Names{"warm", "migrate", "check", "seed"}));
       }},
      {"env-added-after-its-source", Kind::Deployment,
       [&](json::value& o) {
         auto& env = container(o, 1).at("env").as_array();
         // LISTEN goes after HOST, whose value it references. The cluster moved PORT to the front,
         // and LISTEN must still follow HOST.
         env.insert(env.begin() + 2, json::object{{"name", "LISTEN"}, {"value", "$(HOST)-x"}});
       },
       [&](json::value& o) { move_to_front(container(o, 1).at("env").as_array(), 2); }, "Done", true,
       [](const json::value& s) {
         EXPECT_EQ(names(s, "/spec/template/spec/containers/1/env"), (Names{"PORT", "LEVEL", "HOST", "LISTEN"}));
       }},
      {"two-reorders", Kind::Deployment,
       [&](json::value& o) { move_to_front(list(o, "/spec/template/spec/initContainers"), 2); },
       [&](json::value& o) { move_to_front(list(o, "/spec/template/spec/initContainers"), 1); },
       fmt::format(REFUSED, "two-reorders", "spec.template.spec.initContainers (the order of its items)"), false,
       [](const json::value& s) {
         // The user moved warm first and the cluster moved seed first. Two different orders
         // refuse, and the cluster's seed, migrate, warm stays.
         EXPECT_EQ(names(s, "/spec/template/spec/initContainers"), (Names{"seed", "migrate", "warm"}));
       }},
      // The API server folds stringData into data: a key rotated meanwhile is not overwritten.
      {"string-data", Kind::Secret, [&](json::value& o) { o.as_object()["stringData"] = {{"a", MINE}}; },
       [&](json::value& o) { data(o)["a"] = encoded(ROTATED); }, fmt::format(REFUSED, "string-data", "data.a"), false,
       [&](const json::value& s) { EXPECT_EQ(s.at_pointer("/data/a"), encoded(ROTATED)); }},
      {"string-data-other-key", Kind::Secret, [&](json::value& o) { o.as_object()["stringData"] = {{"b", MINE}}; },
       [&](json::value& o) { data(o)["a"] = encoded(ROTATED); }, "Done", true,
       [&](const json::value& s) {
         // string-data-other-key: the user's stringData key b is stored as data.b in base64, next
         // to the rotated data.a.
         EXPECT_EQ(s.at_pointer("/data/a"), encoded(ROTATED));
         EXPECT_EQ(s.at_pointer("/data/b"), encoded(MINE));
       }},
      {"ports", Kind::Service, [&](json::value& o) { field(o, "/spec/ports/0")["targetPort"] = 8081; },
       [&](json::value& o) { field(o, "/spec/ports/1")["nodePort"] = 30901; }, "Done", true,
       [](const json::value& s) {
         // ports: each side changed a different port item, so both values are stored.
         EXPECT_EQ(s.at_pointer("/spec/ports/0/targetPort"), 8081);
         EXPECT_EQ(s.at_pointer("/spec/ports/1/nodePort"), 30901);
       }},
      // Without a status subresource a write stores the status: a controller's change made
      // meanwhile would be overwritten.
      {"widget", Kind::Widget,
       [&](json::value& o) {
         field(o, "/spec")["size"] = 2;
         // Without a status subresource, this status edit is part of the write and collides with
         // the cluster's Running.
         field(o, "/status")["phase"] = "Paused";
       },
       [&](json::value& o) { field(o, "/status")["phase"] = "Running"; },
       fmt::format(REFUSED, "widget", "status.phase"), false,
       [](const json::value& s) {
         // The whole save is refused, so even the uncontested spec.size stays at 1.
         EXPECT_EQ(s.at_pointer("/spec/size"), 1);
         EXPECT_EQ(s.at_pointer("/status/phase"), "Running");
       }},
      // With one, a write leaves the status alone: nothing of the controller's to guard.
      {"gadget", Kind::Gadget,
       [&](json::value& o) {
         field(o, "/spec")["size"] = 2;
         // With a status subresource, this status edit is not stored.
         field(o, "/status")["phase"] = "Paused";
       },
       [&](json::value& o) { field(o, "/status")["phase"] = "Running"; }, "", true,
       [](const json::value& s) {
         // spec.size 2 is written, while status keeps the cluster's Running rather than the user's
         // Paused.
         EXPECT_EQ(s.at_pointer("/spec/size"), 2);
         EXPECT_EQ(s.at_pointer("/status/phase"), "Running");
       }},
      {"kind", Kind::Deployment, [](json::value& o) { o.as_object()["kind"] = "StatefulSet"; }, nullptr,
       R"(error update yaml: error update yaml kind: the kind cannot be changed from "Deployment")", false,
       [](const json::value& s) { EXPECT_EQ(s.at("kind"), "Deployment"); }},
      {"api-version", Kind::Deployment, [](json::value& o) { o.as_object()["apiVersion"] = "apps/v1beta2"; }, nullptr,
       R"(error update yaml: error update yaml api-version: the apiVersion cannot be changed from "apps/v1")", false,
       [](const json::value& s) { EXPECT_EQ(s.at("apiVersion"), "apps/v1"); }},
  };
  // Each of the three values is checked both plain and base64-encoded, six strings in all. They
  // are checked against every case's report and log lines, not only the Secret cases.
  std::vector<std::string> secret_values;
  for (const auto value : {BEFORE, ROTATED, MINE}) {
    secret_values.emplace_back(value);
    secret_values.push_back(kube::base64_encode(value));
  }
  for (const auto& c : cases) {
    // Labels any failure below with the case name.
    SCOPED_TRACE(c.name);
    // A fresh capture for each case; its lines are searched for Secret values.
    const LogCapture log;
    // The case name is the object name, so every case works on its own object.
    const std::string path = path_of(c.kind, c.name);
    server_->create(object_json(c.kind, c.name));
    json::value shown = stored(path);
    // managedFields is dropped before edited is copied, so neither text sent to save contains it.
    shown.at("metadata").as_object().erase("managedFields");
    json::value edited = shown;
    c.edit(edited);
    // Null for the kind and api-version cases, where the refusal comes from the changed kind or
    // apiVersion itself, not from a conflict.
    if (c.meanwhile) {
      // Re-read after shown was taken, so the upsert makes the stored object differ from what the
      // page showed.
      json::value changed = stored(path);
      c.meanwhile(changed);
      server_->upsert(json::serialize(changed));
    }
    // Only requests made by save are counted when looking for a PATCH below.
    server_->clear_requests();
    const auto answer = save(entity_type_of(c.kind, c.name), json::serialize(shown), json::serialize(edited));
    const std::string reported = result_text(answer.result);
    // An empty expected prefix, as in gadget, matches any report.
    EXPECT_TRUE(reported.starts_with(c.reported)) << reported;
    for (const auto& value : secret_values) {
      EXPECT_EQ(reported.find(value), std::string::npos) << reported;
      for (const auto& line : log.lines()) EXPECT_EQ(line.find(value), std::string::npos) << line;
    }
    bool patched = false;
    // Any PATCH counts as a write; GETs and other methods do not.
    for (const auto& r : server_->requests()) patched = patched || r.method == "PATCH";
    EXPECT_EQ(patched, c.wrote);
    // The stored object is checked whether the save was refused or written.
    c.check(stored(path));
  }
}

}  // namespace
}  // namespace operations_tests
