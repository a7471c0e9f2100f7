#include <regex>

#include <fmt/ranges.h>

#include "api_server/patches.h"
#include "fixture.h"
#include "kube/yaml.h"

namespace operations_tests {
namespace {

using entity::EntityType;
using watcher::TaskAction;
namespace json = boost::json;

std::string workload_json(std::string_view kind, std::string_view name) {
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"{}","metadata":{{"name":"{}","namespace":"shop"}},)"
      R"("spec":{{"replicas":2,"selector":{{"matchLabels":{{"app":"{}"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"{}"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}}}}}})",
      kind, name, name, name);
}

std::string pod_json(std::string_view name) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"shop"}},)"
      R"("spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}})",
      name);
}

constexpr const char* CRONJOB = R"({"apiVersion":"batch/v1","kind":"CronJob","metadata":{"name":"nightly","namespace":"shop"},)"
                                R"("spec":{"schedule":"0 1 * * *","suspend":false,"jobTemplate":{"metadata":{"labels":{"team":"ops"},"annotations":{"owner":"ops"}},)"
                                R"("spec":{"template":{"spec":{"restartPolicy":"Never","containers":[{"name":"job","image":"busybox"}]}}}}}})";
constexpr const char* CONFIG_MAP =
    R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"settings","namespace":"shop"},"data":{"a":"1"}})";

constexpr const char* DEPLOYMENT_PATH = "/apis/apps/v1/namespaces/shop/deployments/web";
constexpr const char* CRONJOB_PATH = "/apis/batch/v1/namespaces/shop/cronjobs/nightly";
constexpr const char* JOBS_PATH = "/apis/batch/v1/namespaces/shop/jobs";
constexpr const char* CONFIG_MAP_PATH = "/api/v1/namespaces/shop/configmaps/settings";

const EntityType WEB = EntityType::Deployment{"", "web", "shop", {}};
const EntityType NIGHTLY = EntityType::CronJob{"", "nightly", "shop"};
const EntityType SETTINGS = EntityType::ConfigMap{"", "settings", "shop"};

std::string settings_yaml(std::string_view name, std::string_view namespace_, std::string_view resource_version,
                          std::string_view a = "2") {
  return fmt::format(
      "apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: {}\n  namespace: {}\n  resourceVersion: \"{}\"\n"
      "data:\n  a: \"{}\"\n",
      name, namespace_, resource_version, a);
}

// The editor's text of a stored object (JSON is YAML), changed by `edit`.
std::string edited_text(const json::value& stored, const std::function<void(json::object&)>& edit) {
  json::object object = stored.as_object();
  object.at("metadata").as_object().erase("managedFields");
  edit(object);
  return json::serialize(object);
}

// Each command against the server: the requests it sent, the state it left, and what the UI
// was told (the notifier's errors and a Patch's answer, "title: message" prefixes).
TEST_F(OperationsTest, CommandsSendTheirRequestsAndReportFailures) {
  const auto current_rv = [&] { return json::value_to<std::string>(stored(CONFIG_MAP_PATH).at_pointer("/metadata/resourceVersion")); };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<TaskAction(watcher::SaveResultCallback)> action;
    std::vector<std::string> requests;  // "METHOD target"
    std::string content_type;           // of the last request, when given
    std::string body_part;              // in the last request's body, when given
    std::vector<std::string> reported;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"delete three, the second missing: force deletes at once",
       [&] {
         server_->upsert(pod_json("p1"));
         server_->upsert(pod_json("p3"));
       },
       [](auto) {
         return TaskAction::DeleteEntity{{EntityType::Pod{"", "p1", "shop"}, EntityType::Pod{"", "p2", "shop"},
                                          EntityType::Pod{"", "p3", "shop"}},
                                         true};
       },
       {"DELETE /api/v1/namespaces/shop/pods/p1", "DELETE /api/v1/namespaces/shop/pods/p2",
        "DELETE /api/v1/namespaces/shop/pods/p3"},
       "application/json", R"("gracePeriodSeconds":0,"propagationPolicy":"Background")",
       {"error delete: NotFound (404)"},
       [&] {
         EXPECT_FALSE(server_->get("/api/v1/namespaces/shop/pods/p1"));
         EXPECT_FALSE(server_->get("/api/v1/namespaces/shop/pods/p3"));
       }},
      {"delete of a cluster-scoped object, not forced",
       [&] { server_->upsert(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-9"}})"); },
       [](auto) { return TaskAction::DeleteEntity{{EntityType::Node{"", "node-9"}}, false}; },
       {"DELETE /api/v1/nodes/node-9"}, "application/json",
       R"({"kind":"DeleteOptions","apiVersion":"v1","propagationPolicy":"Background"})", {},
       [&] { EXPECT_FALSE(server_->get("/api/v1/nodes/node-9")); }},
      {"delete of a value that names no object", nullptr,
       [](auto) { return TaskAction::DeleteEntity{{EntityType::PodList{}}, false}; }, {}, "", "",
       {"error delete: Pods does not name one object"}, nullptr},
      {"scale to zero", nullptr, [](auto) { return TaskAction::Scale{WEB, 0}; },
       {"PATCH /apis/apps/v1/namespaces/shop/deployments/web/scale"}, "application/merge-patch+json",
       R"({"spec":{"replicas":0}})", {},
       [&] { EXPECT_EQ(stored(DEPLOYMENT_PATH).at_pointer("/spec/replicas"), 0); }},
      {"scale refused", [&] { server_->fail_next(403, 1, "/apis/apps/v1/namespaces/shop/deployments/web"); },
       [](auto) { return TaskAction::Scale{WEB, 3}; },
       {"PATCH /apis/apps/v1/namespaces/shop/deployments/web/scale"}, "", "", {"error scale: Forbidden (403)"},
       [&] { EXPECT_EQ(stored(DEPLOYMENT_PATH).at_pointer("/spec/replicas"), 0); }},
      {"rollout restart", nullptr, [](auto) { return TaskAction::Restart{WEB}; },
       {std::string("PATCH ") + DEPLOYMENT_PATH}, "application/merge-patch+json", "kubectl.kubernetes.io/restartedAt",
       {},
       [&] {
         const auto at = stored(DEPLOYMENT_PATH).at_pointer(
             "/spec/template/metadata/annotations/kubectl.kubernetes.io~1restartedAt");
         EXPECT_TRUE(std::regex_match(std::string(at.as_string()),
                                      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?\+00:00)")))
             << at;
       }},
      {"rollout restart of a missing deployment", nullptr,
       [](auto) { return TaskAction::Restart{EntityType::Deployment{"", "gone", "shop", {}}}; },
       {"PATCH /apis/apps/v1/namespaces/shop/deployments/gone"}, "", "", {"error rollout restart: NotFound (404)"},
       nullptr},
      {"rollout restart of a replica set is not offered", nullptr,
       [](auto) { return TaskAction::Restart{EntityType::ReplicaSet{"", "web-1", "shop", {}}}; }, {}, "", "", {},
       nullptr},
      {"suspend", nullptr, [](auto) { return TaskAction::CronJobSuspendResume{NIGHTLY, true}; },
       {std::string("PATCH ") + CRONJOB_PATH}, "application/merge-patch+json", R"({"spec":{"suspend":true}})", {},
       [&] { EXPECT_EQ(stored(CRONJOB_PATH).at_pointer("/spec/suspend"), true); }},
      {"resume refused", [&] { server_->fail_next(403, 1, CRONJOB_PATH); },
       [](auto) { return TaskAction::CronJobSuspendResume{NIGHTLY, false}; }, {std::string("PATCH ") + CRONJOB_PATH},
       "", "", {"error suspend: Forbidden (403)"},
       [&] { EXPECT_EQ(stored(CRONJOB_PATH).at_pointer("/spec/suspend"), true); }},
      {"trigger", nullptr, [](auto) { return TaskAction::CronJobTrigger{NIGHTLY}; },
       {std::string("GET ") + CRONJOB_PATH, std::string("POST ") + JOBS_PATH}, "application/json", "", {},
       [&] {
         const auto jobs = server_->list(JOBS_PATH);
         ASSERT_EQ(jobs.size(), 1u);
         const auto job = json::parse(jobs.front());
         EXPECT_TRUE(std::regex_match(std::string(job.at_pointer("/metadata/name").as_string()),
                                      std::regex("nightly-[a-z0-9]{6}")));
         EXPECT_EQ(job.at_pointer("/metadata/labels/team"), "ops");
         // As `kubectl create job --from=cronjob/…` makes it: the CronJob's controlled child, made by hand,
         // the template's own annotations kept.
         EXPECT_EQ(job.at_pointer("/metadata/annotations"),
                   json::parse(R"({"cronjob.kubernetes.io/instantiate":"manual","owner":"ops"})"));
         const auto& owners = job.at_pointer("/metadata/ownerReferences").as_array();
         ASSERT_EQ(owners.size(), 1u);
         EXPECT_EQ(owners.front(), json::parse(fmt::format(
                                       R"({{"apiVersion":"batch/v1","kind":"CronJob","name":"nightly","uid":{},"controller":true}})",
                                       json::serialize(stored(CRONJOB_PATH).at_pointer("/metadata/uid")))));
         EXPECT_EQ(job.at_pointer("/spec/template/spec/containers/0/image"), "busybox");
       }},
      {"trigger of a missing CronJob", nullptr,
       [](auto) { return TaskAction::CronJobTrigger{EntityType::CronJob{"", "gone", "shop"}}; },
       {"GET /apis/batch/v1/namespaces/shop/cronjobs/gone"}, "", "", {"error get CronJob: NotFound (404)"}, nullptr},
      {"trigger whose Job is refused", [&] { server_->fail_next(403, 1, JOBS_PATH); },
       [](auto) { return TaskAction::CronJobTrigger{NIGHTLY}; },
       {std::string("GET ") + CRONJOB_PATH, std::string("POST ") + JOBS_PATH}, "", "",
       {"error trigger CronJob: Forbidden (403)"}, [&] { EXPECT_EQ(server_->list(JOBS_PATH).size(), 1u); }},
      {"save of edited YAML", nullptr,
       [&](auto callback) {
         const auto shown = edited_text(stored(CONFIG_MAP_PATH), [](json::object&) {});
         const auto text = edited_text(stored(CONFIG_MAP_PATH), [](json::object& o) { o["data"].as_object()["a"] = "2"; });
         return TaskAction::Patch{SETTINGS, shown, text, callback};
       },
       {std::string("GET ") + CONFIG_MAP_PATH, std::string("PATCH ") + CONFIG_MAP_PATH + "?fieldValidation=Strict"},
       "application/merge-patch+json", R"("data":{"a":"2"})", {"Done"},
       [&] { EXPECT_EQ(stored(CONFIG_MAP_PATH).at_pointer("/data/a"), "2"); }},
      {"save of a field changed meanwhile to another value",
       [&] { server_->upsert(R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"settings","namespace":"shop"},"data":{"a":"3"}})"); },
       [](auto callback) {
         return TaskAction::Patch{SETTINGS, settings_yaml("settings", "shop", "1", "1"), settings_yaml("settings", "shop", "1"),
                                  callback};
       },
       {std::string("GET ") + CONFIG_MAP_PATH}, "", "",
       {"error update yaml: error update yaml settings: not saved: changed on the cluster since the page showed it, "
        "to other values than yours: data.a."},
       [&] { EXPECT_EQ(stored(CONFIG_MAP_PATH).at_pointer("/data/a"), "3"); }},
      {"save refused", [&] { server_->fail_next(403, 1, CONFIG_MAP_PATH); },
       [&](auto callback) {
         return TaskAction::Patch{SETTINGS, settings_yaml("settings", "shop", current_rv(), "3"),
                                  settings_yaml("settings", "shop", current_rv()), callback};
       },
       {std::string("GET ") + CONFIG_MAP_PATH}, "", "",
       {"error update yaml: error update yaml settings: ApiError { kind: Status, code: 403"}, nullptr},
      {"invalid YAML", nullptr,
       [](auto callback) { return TaskAction::Patch{SETTINGS, "", "data: [unclosed", callback}; }, {}, "", "",
       {"Error parse yaml: "}, nullptr},
      {"YAML that is not a mapping", nullptr,
       [](auto callback) { return TaskAction::Patch{SETTINGS, "", "- a\n- b\n", callback}; }, {}, "", "",
       {"Error parse yaml: the YAML text is not a mapping"}, nullptr},
      {"a changed name", nullptr,
       [](auto callback) { return TaskAction::Patch{SETTINGS, "", settings_yaml("other", "shop", "1"), callback}; }, {},
       "", "", {"error update yaml: error update yaml other: the name cannot be changed"},
       [&] { EXPECT_FALSE(server_->get("/api/v1/namespaces/shop/configmaps/other")); }},
      {"a changed namespace", nullptr,
       [](auto callback) { return TaskAction::Patch{SETTINGS, "", settings_yaml("settings", "default", "1"), callback}; },
       {}, "", "", {"error update yaml: error update yaml settings: the namespace cannot be changed"}, nullptr},
      {"save of a value that names no object", nullptr,
       [](auto callback) { return TaskAction::Patch{EntityType::ConfigMapList{}, "", "a: 1", callback}; }, {}, "", "",
       {"error update yaml: "}, nullptr},
  };

  server_->create(workload_json("Deployment", "web"));
  server_->create(CRONJOB);
  server_->create(CONFIG_MAP);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare();
    server_->clear_requests();
    const auto notes_before = notes_.size();
    background_->send_action(c.action(recording(notes_)));
    settle();

    std::vector<std::string> requests;
    const auto recorded = server_->requests();
    for (const auto& r : recorded) requests.push_back(r.method + " " + r.target);
    EXPECT_EQ(requests, c.requests);
    if (!recorded.empty()) {
      if (!c.content_type.empty()) {
        EXPECT_EQ(recorded.back().content_type, c.content_type);
      }
      EXPECT_NE(recorded.back().body.find(c.body_part), std::string::npos) << recorded.back().body;
    }

    const auto notes = notes_.texts();
    const std::vector<std::string> reported(notes.begin() + static_cast<std::ptrdiff_t>(notes_before), notes.end());
    ASSERT_EQ(reported.size(), c.reported.size()) << fmt::format("{}", fmt::join(reported, " | "));
    for (std::size_t i = 0; i < reported.size(); ++i) EXPECT_TRUE(reported[i].starts_with(c.reported[i])) << reported[i];
    if (c.check) c.check();
  }
}

// A Deployment as `kubectl create` leaves it: every field owned by the manager "kubectl-create"
// (an Update), as the server records a create.
std::string created_by_kubectl(std::string_view name) {
  json::object deployment = json::parse(fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"{0}","namespace":"shop",)"
      R"("labels":{{"app":"{0}","team":"shop"}}}},"spec":{{"replicas":1,"selector":{{"matchLabels":{{"app":"{0}"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"{0}"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx",)"
      R"("env":[{{"name":"MODE","value":"live"}},{{"name":"DEBUG","value":"1"}}]}}]}}}}}},)"
      R"("status":{{"replicas":1}}}})",
      name)).as_object();
  test_api::record_update(deployment, json::object(), "kubectl-create", "2026-01-01T00:00:00Z");
  return json::serialize(deployment);
}

// A save writes what the user changed between the text the page showed and the text saved:
// deletions go whoever else manages them, changes others made meanwhile to other fields stay, a
// field both changed to different values refuses the save before anything is written, and what
// the server did not take as written is named with why, never reported as Done.
TEST_F(OperationsTest, SaveWritesTheUsersOwnChanges) {
  const auto labels = [](json::object& o) -> json::object& { return o.at("metadata").at("labels").as_object(); };
  const auto container = [](json::object& o) -> json::object& {
    return o.at("spec").at("template").at("spec").at("containers").at(0).as_object();
  };
  const auto replicas = [](json::object& o, int n) { o.at("spec").as_object()["replicas"] = n; };
  struct Case {
    const char* name;
    std::function<void(json::object&)> edit;
    std::function<void(json::object&)> meanwhile;  // a change of the stored object while the page was open
    std::string reported;                           // prefix
    bool wrote;                                     // a PATCH was sent
    std::function<void(json::value& stored)> check;
    std::function<void(json::object&)> shown = nullptr;  // how the page showed the object, beyond the stored one
  };
  const Case cases[] = {
      {"label", [&](json::object& o) { labels(o).erase("team"); }, nullptr, "Done", true,
       [](json::value& stored) { EXPECT_FALSE(stored.at("metadata").at("labels").as_object().contains("team")); }},
      {"env", [&](json::object& o) { container(o).at("env").as_array().pop_back(); }, nullptr, "Done", true,
       [](json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/spec/template/spec/containers/0/env"),
                   json::parse(R"([{"name":"MODE","value":"live"}])"));
       }},
      {"unrelated", [&](json::object& o) { replicas(o, 3); }, [&](json::object& o) { labels(o)["other"] = "x"; }, "Done",
       true,
       [](json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/spec/replicas"), 3);
         EXPECT_EQ(stored.at_pointer("/metadata/labels/other"), "x");
       }},
      {"same-field", [&](json::object& o) { replicas(o, 3); }, [&](json::object& o) { replicas(o, 4); },
       "error update yaml: error update yaml same-field: not saved: changed on the cluster since the page showed it, "
       "to other values than yours: spec.replicas.",
       false, [](json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/replicas"), 4); }},
      {"same-value", [&](json::object& o) { replicas(o, 3); }, [&](json::object& o) { replicas(o, 3); }, "Done", true,
       [](json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/replicas"), 3); }},
      // Another field of the same container: the lists merge by the container's name.
      {"lists", [&](json::object& o) { container(o).at("env").as_array().pop_back(); },
       [&](json::object& o) { container(o)["image"] = "nginx:2"; }, "Done", true,
       [](json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/spec/template/spec/containers/0/image"), "nginx:2");
         EXPECT_EQ(stored.at_pointer("/spec/template/spec/containers/0/env"),
                   json::parse(R"([{"name":"MODE","value":"live"}])"));
       }},
      {"kept",
       [&](json::object& o) {
         labels(o).erase("team");
         o.erase("status");
         o.at("metadata").as_object().erase("uid");
       },
       [&](json::object& o) { labels(o)["other"] = "x"; },
       "error update yaml: error update yaml kept: saved, but the server kept 2 of the deleted fields: "
       "metadata.uid (set by the API server), status (the status is written by the cluster, not by an edit)",
       true,
       [](json::value& stored) {
         EXPECT_FALSE(stored.at("metadata").at("labels").as_object().contains("team"));
         EXPECT_EQ(stored.at_pointer("/metadata/labels/other"), "x");
         EXPECT_EQ(stored.at("status").at("replicas"), 1);
       }},
      {"status-written", [](json::object& o) { o.at("status").as_object()["replicas"] = 5; }, nullptr,
       "error update yaml: error update yaml status-written: saved, but the server did not store 1 of the written "
       "values as written: status.replicas (the status is written by the cluster, not by an edit)",
       true, [](json::value& stored) { EXPECT_EQ(stored.at_pointer("/status/replicas"), 1); }},
      // The API server writes a template's zero creationTimestamp as null and defaults a pod's
      // securityContext to {}: deleting those lines does what the user meant.
      {"null-echoed",
       [&](json::object& o) {
         o.at("spec").at("template").at("metadata").as_object().erase("creationTimestamp");
         o.at("spec").at("template").at("spec").as_object().erase("securityContext");
         replicas(o, 2);
       },
       nullptr, "Done", true, [](json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/replicas"), 2); },
       [](json::object& o) {
         o.at("spec").at("template").at("metadata").as_object()["creationTimestamp"] = nullptr;
         o.at("spec").at("template").at("spec").as_object()["securityContext"] = json::object();
       }},
      // Without its resourceVersion line the text still writes only the user's change: a scale
      // made meanwhile is not reverted.
      {"version-deleted",
       [&](json::object& o) {
         o.at("metadata").as_object().erase("resourceVersion");
         labels(o)["tier"] = "web";
       },
       [&](json::object& o) { replicas(o, 4); }, "Done", true,
       [](json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/spec/replicas"), 4);
         EXPECT_EQ(stored.at_pointer("/metadata/labels/tier"), "web");
       }},
      {"version-changed", [&](json::object& o) { o.at("metadata").as_object()["resourceVersion"] = "1"; }, nullptr,
       "Done", false, [](json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/replicas"), 1); }},
      // Field validation as kubectl asks for it: a mistyped field refuses the save, named.
      {"mistyped", [&](json::object& o) { o.at("spec").as_object()["replicass"] = 3; }, nullptr,
       R"(error update yaml: error update yaml mistyped: strict decoding error: unknown field "spec.replicass")", true,
       [](json::value& stored) { EXPECT_FALSE(stored.at("spec").as_object().contains("replicass")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = fmt::format("/apis/apps/v1/namespaces/shop/deployments/{}", c.name);
    server_->create(created_by_kubectl(c.name));
    const std::string shown = edited_text(stored(path), c.shown ? c.shown : [](json::object&) {});
    const std::string text = edited_text(json::parse(shown), c.edit);
    if (c.meanwhile) {
      json::value changed = stored(path);
      c.meanwhile(changed.as_object());
      server_->upsert(json::serialize(changed));
    }
    server_->clear_requests();
    const auto answer = save(EntityType::Deployment{"", c.name, "shop", {}}, shown, text);
    EXPECT_TRUE(result_text(answer.result).starts_with(c.reported)) << result_text(answer.result);
    bool patched = false;
    for (const auto& r : server_->requests()) patched = patched || r.method == "PATCH";
    EXPECT_EQ(patched, c.wrote);
    json::value now = stored(path);
    // After a write the page shows what the server stored.
    const bool stored_text = c.reported == "Done" || c.reported.find("saved, but") != std::string::npos;
    EXPECT_EQ(answer.saved_yaml.has_value(), stored_text);
    if (answer.saved_yaml) {
      const auto read = kube::yaml::to_json(*answer.saved_yaml);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(json::parse(*read).at_pointer("/metadata/resourceVersion"), now.at_pointer("/metadata/resourceVersion"));
    }
    c.check(now);
  }
}

// Each save starts from what the last one stored: a second save from the same page works, also
// after a save that wrote but was reported as an error; a change between the read and the write
// reads again once.
TEST_F(OperationsTest, SavesFromOnePageFollowOneAnother) {
  const std::string path = "/apis/apps/v1/namespaces/shop/deployments/page";
  server_->create(created_by_kubectl("page"));
  const auto save_from = [&](const std::string& base, const std::function<void(json::object&)>& edit) {
    const auto read = kube::yaml::to_json(base);
    EXPECT_TRUE(read.has_value());
    const std::string text = edited_text(json::parse(read.value_or("{}")), edit);
    return OperationsTest::save(EntityType::Deployment{"", "page", "shop", {}}, base, text);
  };
  const std::string shown = edited_text(stored(path), [](json::object&) {});

  auto first = save_from(shown, [](json::object& o) { o.at("metadata").as_object().erase("uid"); });
  EXPECT_TRUE(result_text(first.result).starts_with("error update yaml: error update yaml page: saved, but"));
  ASSERT_TRUE(first.saved_yaml);

  auto second = save_from(*first.saved_yaml, [](json::object& o) { o.at("spec").as_object()["replicas"] = 3; });
  EXPECT_EQ(result_text(second.result), "Done");
  ASSERT_TRUE(second.saved_yaml);

  server_->fail_next(409, 1, path, test_api::ApiServer::Requests::Writes);
  server_->clear_requests();
  auto third = save_from(*second.saved_yaml, [](json::object& o) { o.at("spec").as_object()["replicas"] = 5; });
  EXPECT_EQ(result_text(third.result), "Done");
  std::vector<std::string> methods;
  for (const auto& r : server_->requests()) methods.push_back(r.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"GET", "PATCH", "GET", "PATCH"}));
  EXPECT_EQ(stored(path).at_pointer("/spec/replicas"), 5);

  server_->fail_next(409, 2, path, test_api::ApiServer::Requests::Writes);
  auto fourth = save_from(*third.saved_yaml, [](json::object& o) { o.at("spec").as_object()["replicas"] = 6; });
  EXPECT_TRUE(result_text(fourth.result).starts_with("error update yaml: error update yaml page: ApiError { kind: Status, code: 409"))
      << result_text(fourth.result);
  EXPECT_FALSE(fourth.saved_yaml);
  EXPECT_EQ(stored(path).at_pointer("/spec/replicas"), 5);
}

}  // namespace
}  // namespace operations_tests
