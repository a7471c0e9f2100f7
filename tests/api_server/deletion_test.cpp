// Deletes as kube-apiserver serves them: where the DeleteOptions are read from, the grace period
// of a running pod, and the garbage collection of an owner's dependents.
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <chrono>

#include <fmt/format.h>

#include "api_server/api_server.h"
#include "api_server/time_text.h"
#include "https_client.h"
#include "stored_object.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

std::string pod_path(const std::string& name) { return ApiServer::object_path("v1", "pods", "default", name); }

// A pod on a node, running, unless `node` or `phase` say otherwise; without `grace`, the pod sets
// no terminationGracePeriodSeconds.
std::string pod_json(const std::string& name, std::optional<int> grace, const std::string& node = "node-1",
                     const std::string& phase = "Running", const std::string& owners = "[]") {
  return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"default",)"
                     R"("ownerReferences":{}}},"spec":{{{}{}"containers":[{{"name":"main","image":"nginx"}}]}},)"
                     R"("status":{{"phase":"{}"}}}})",
                     name, owners, node.empty() ? "" : fmt::format(R"("nodeName":"{}",)", node),
                     grace ? fmt::format(R"("terminationGracePeriodSeconds":{},)", *grace) : "", phase);
}

std::string options_json(const std::string& members) {
  return R"({"kind":"DeleteOptions","apiVersion":"v1")" + (members.empty() ? "" : "," + members) + "}";
}

class DeletionTest : public ::testing::Test {
 protected:
  void SetUp() override { server_ = ApiServer::start(); }

  Answer remove(const std::string& target, const std::string& body = "") {
    return request(*server_, "DELETE", target, body, body.empty() ? "" : "application/json");
  }
  std::optional<json::value> stored(const std::string& path) const {
    const auto text = server_->get(path);
    return text ? std::optional(json::parse(*text)) : std::nullopt;
  }

  std::unique_ptr<ApiServer> server_;
};

TEST_F(DeletionTest, OptionsComeFromTheBodyWhenThereIsOneElseFromTheQuery) {
  struct Case {
    const char* what;
    const char* query;
    std::string body;
    std::optional<std::int64_t> left_terminating;  // the grace period it stays for; nothing: gone
  };
  const Case cases[] = {
      {"query alone", "?gracePeriodSeconds=0", "", std::nullopt},
      {"a body with preconditions: the query is not read", "?gracePeriodSeconds=0",
       options_json(R"("preconditions":{"uid":"UID"})"), 30},
      {"grace period in the body", "", options_json(R"("gracePeriodSeconds":0)"), std::nullopt},
      {"the body wins over the query", "?gracePeriodSeconds=0", options_json(R"("gracePeriodSeconds":20)"), 20},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "p" + std::to_string(++n);
    server_->create(pod_json(name, 30));
    std::string body = c.body;
    if (const auto at = body.find("UID"); at != std::string::npos) body.replace(at, 3, uid_of(*server_, pod_path(name)));
    const Answer answer = remove(pod_path(name) + c.query, body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto left = stored(pod_path(name));
    ASSERT_EQ(left.has_value(), c.left_terminating.has_value());
    if (left) {
      EXPECT_EQ(left->at("metadata").at("deletionGracePeriodSeconds"), *c.left_terminating);
    }
  }
}

TEST_F(DeletionTest, OnlyAScheduledUnfinishedPodWaitsForItsGracePeriod) {
  struct Case {
    const char* what;
    std::string pod;
    std::optional<std::int64_t> grace;  // nothing: gone at once
  };
  const Case cases[] = {
      {"running on a node", pod_json("running", 45), 45},
      {"without a grace period of its own: 30 s", pod_json("default-grace", std::nullopt), 30},
      {"negative grace period: 1 s", pod_json("negative", -5), 1},
      {"not scheduled", pod_json("unscheduled", 45, ""), std::nullopt},
      {"succeeded", pod_json("succeeded", 45, "node-1", "Succeeded"), std::nullopt},
      {"failed", pod_json("failed", 45, "node-1", "Failed"), std::nullopt},
      {"grace period 0 in its spec", pod_json("zero", 0), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name(json::parse(c.pod).at("metadata").at("name").as_string());
    server_->create(c.pod);
    const auto before = std::chrono::system_clock::now();
    const Answer answer = remove(pod_path(name));
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto left = stored(pod_path(name));
    ASSERT_EQ(left.has_value(), c.grace.has_value());
    if (!left) continue;
    const json::object& meta = left->at("metadata").as_object();
    EXPECT_EQ(meta.at("deletionGracePeriodSeconds"), *c.grace);
    // deletionTimestamp is when the pod is to be gone: now + grace, to the second.
    EXPECT_GE(std::string(meta.at("deletionTimestamp").as_string()),
              test_api::rfc3339(before + std::chrono::seconds(*c.grace)));
    EXPECT_EQ(json::parse(answer.body).at("metadata").at("deletionTimestamp"), meta.at("deletionTimestamp"));
  }
}

TEST_F(DeletionTest, ATerminatingPodsGracePeriodOnlyShortens) {
  server_->create(pod_json("web", 30));
  ASSERT_EQ(remove(pod_path("web")).status, 200);
  const json::value first = *stored(pod_path("web"));

  // A plain or a longer delete changes nothing.
  for (const std::string& body : {std::string(), options_json(R"("gracePeriodSeconds":60)")}) {
    ASSERT_EQ(remove(pod_path("web"), body).status, 200);
    EXPECT_EQ(stored(pod_path("web"))->at("metadata").at("resourceVersion"), first.at("metadata").at("resourceVersion"));
  }
  // A shorter one moves the end earlier by the difference; the pod goes when it comes.
  ASSERT_EQ(remove(pod_path("web"), options_json(R"("gracePeriodSeconds":1)")).status, 200);
  const json::value shortened = *stored(pod_path("web"));
  EXPECT_EQ(shortened.at("metadata").at("deletionGracePeriodSeconds"), 1);
  EXPECT_LT(shortened.at("metadata").at("deletionTimestamp").as_string(), first.at("metadata").at("deletionTimestamp").as_string());
  EXPECT_TRUE(gone_in_time(*server_, pod_path("web")));

  // Grace period 0 ends a terminating pod at once, as `kubectl delete --force --grace-period=0` does.
  server_->create(pod_json("stuck", 30));
  ASSERT_EQ(remove(pod_path("stuck")).status, 200);
  ASSERT_TRUE(stored(pod_path("stuck")).has_value());
  ASSERT_EQ(remove(pod_path("stuck"), options_json(R"("gracePeriodSeconds":0)")).status, 200);
  EXPECT_FALSE(stored(pod_path("stuck")).has_value());
}

TEST_F(DeletionTest, DependentsFollowTheOwnersPropagationPolicy) {
  const std::string jobs = "/apis/batch/v1/namespaces/default/jobs/";
  const std::string controllers = "/api/v1/namespaces/default/replicationcontrollers/";
  const std::string deployments = "/apis/apps/v1/namespaces/default/deployments/";
  const std::string replica_sets = "/apis/apps/v1/namespaces/default/replicasets/";
  const auto owner_ref = [&](const std::string& path, const char* api_version, const char* kind) {
    const json::value owner = *stored(path);
    return fmt::format(R"([{{"apiVersion":"{}","kind":"{}","name":{},"uid":{},"controller":true}}])", api_version, kind,
                       json::serialize(owner.at("metadata").at("name")), json::serialize(owner.at("metadata").at("uid")));
  };
  const auto simple = [](const char* api_version, const char* kind, const std::string& name, const std::string& owners) {
    return fmt::format(R"({{"apiVersion":"{}","kind":"{}","metadata":{{"name":"{}","namespace":"default",)"
                       R"("ownerReferences":{}}},"spec":{{}}}})",
                       api_version, kind, name, owners);
  };
  const std::string warning =
      R"(299 - "child pods are preserved by default when jobs are deleted; set propagationPolicy=Background to )"
      R"(remove them or set propagationPolicy=Orphan to suppress this warning")";

  struct Case {
    const char* what;
    const char* api_version;
    const char* kind;
    std::string owner_path;
    std::string query;
    std::string body;
    bool dependents_deleted;
    bool warned;
  };
  const Case cases[] = {
      {"Job, default: its pods are orphaned, with a warning", "batch/v1", "Job", jobs + "j1", "", "", false, true},
      {"Job, Background", "batch/v1", "Job", jobs + "j2", "", options_json(R"("propagationPolicy":"Background")"), true,
       false},
      {"Job, Foreground", "batch/v1", "Job", jobs + "j3", "?propagationPolicy=Foreground", "", true, false},
      {"Job, the body's Orphan wins over the query", "batch/v1", "Job", jobs + "j4", "?propagationPolicy=Background",
       options_json(R"("propagationPolicy":"Orphan")"), false, false},
      {"ReplicationController, default: orphaned, without a warning", "v1", "ReplicationController",
       controllers + "rc1", "", "", false, false},
      {"ReplicationController, Background", "v1", "ReplicationController", controllers + "rc2",
       "?propagationPolicy=Background", "", true, false},
      {"ReplicaSet, default: background", "apps/v1", "ReplicaSet", replica_sets + "rs1", "", "", true, false},
      {"ReplicaSet, Orphan", "apps/v1", "ReplicaSet", replica_sets + "rs2", "", options_json(R"("propagationPolicy":"Orphan")"),
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.owner_path.substr(c.owner_path.rfind('/') + 1);
    server_->create(simple(c.api_version, c.kind, name, "[]"));
    const std::string owners = owner_ref(c.owner_path, c.api_version, c.kind);
    // Running pods: the garbage collector's delete gives them their grace period.
    server_->create(pod_json(name + "-a", 1, "node-1", "Running", owners));
    server_->create(pod_json(name + "-b", 30, "", "Pending", owners));
    const Answer answer = remove(c.owner_path + c.query, c.body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.warnings, c.warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
    EXPECT_FALSE(server_->get(c.owner_path));
    for (const std::string& pod : {name + "-a", name + "-b"}) {
      SCOPED_TRACE(pod);
      if (c.dependents_deleted) {
        EXPECT_TRUE(gone_in_time(*server_, pod_path(pod)));
      } else {
        const auto left = stored(pod_path(pod));
        ASSERT_TRUE(left.has_value());
        EXPECT_FALSE(left->at("metadata").as_object().contains("ownerReferences")) << *left;
        EXPECT_FALSE(left->at("metadata").as_object().contains("deletionTimestamp")) << *left;
      }
    }
  }

  // Background deletion goes down the chain; a dependent that another existing owner still
  // holds only loses its reference to the deleted one.
  server_->create(simple("apps/v1", "Deployment", "web", "[]"));
  server_->create(simple("apps/v1", "ReplicaSet", "web-1", owner_ref(deployments + "web", "apps/v1", "Deployment")));
  server_->create(simple("apps/v1", "ReplicaSet", "other", "[]"));
  server_->create(pod_json("web-1-a", 30, "", "Pending", owner_ref(replica_sets + "web-1", "apps/v1", "ReplicaSet")));
  std::string shared = owner_ref(replica_sets + "web-1", "apps/v1", "ReplicaSet");
  shared.pop_back();
  shared += "," + owner_ref(replica_sets + "other", "apps/v1", "ReplicaSet").substr(1);
  server_->create(pod_json("shared", 30, "", "Pending", shared));
  ASSERT_EQ(remove(deployments + "web").status, 200);
  EXPECT_FALSE(server_->get(replica_sets + "web-1"));
  EXPECT_FALSE(server_->get(pod_path("web-1-a")));
  const auto kept = stored(pod_path("shared"));
  ASSERT_TRUE(kept.has_value());
  const auto& refs = kept->at("metadata").at("ownerReferences").as_array();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs.front().at("name"), "other");
}

TEST_F(DeletionTest, AnUnknownPolicyIsRefused) {
  server_->create(pod_json("web", 30));
  const Answer answer = remove(pod_path("web"), options_json(R"("propagationPolicy":"Sometimes")"));
  EXPECT_EQ(answer.status, 422);
  EXPECT_EQ(json::parse(answer.body).at("message"),
            R"(DeleteOptions.meta.k8s.io "" is invalid: propagationPolicy: Unsupported value: "Sometimes": )"
            R"(supported values: "Foreground", "Background", "Orphan")");
  EXPECT_TRUE(server_->get(pod_path("web")));
}

}  // namespace
}  // namespace api_server_test
