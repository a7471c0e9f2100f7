// Deletes as a cluster takes them: force ends a running pod at once, a plain delete leaves it
// terminating for its grace period, and a deleted Job or ReplicationController takes its pods.

#include <fmt/ranges.h>

#include "fixture.h"

namespace operations_tests {
namespace {

using entity::EntityType;
using watcher::TaskAction;
namespace json = boost::json;

std::string pod_path(std::string_view name) { return fmt::format("/api/v1/namespaces/shop/pods/{}", name); }

// Scheduled and running, so that a delete without grace period 0 leaves it terminating.
std::string running_pod_json(std::string_view name, int grace, std::string_view owners = "[]") {
  return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"shop","ownerReferences":{}}},)"
                     R"("spec":{{"nodeName":"node-1","terminationGracePeriodSeconds":{},)"
                     R"("containers":[{{"name":"app","image":"nginx"}}]}},"status":{{"phase":"Running"}}}})",
                     name, owners, grace);
}

class DeleteTest : public OperationsTest {
 protected:
  // Deletes and waits until the command is served; the delete leaves no note.
  void delete_and_settle(EntityType type, bool force) {
    const auto notes = notes_of(TaskAction::DeleteEntity{{std::move(type)}, force});
    EXPECT_TRUE(notes.empty()) << fmt::format("{}", fmt::join(notes, " | "));
  }
};

TEST_F(DeleteTest, ForceEndsARunningPodAtOnceAndAPlainDeleteLeavesItTerminating) {
  server_->create(running_pod_json("stuck", 30));
  server_->create(running_pod_json("calm", 30));
  delete_and_settle(EntityType::Pod{uid_at(pod_path("stuck")), "stuck", "shop"}, true);
  EXPECT_TRUE(stored(pod_path("stuck")).is_null()) << stored(pod_path("stuck"));

  delete_and_settle(EntityType::Pod{uid_at(pod_path("calm")), "calm", "shop"}, false);
  const json::value calm = stored(pod_path("calm"));
  ASSERT_FALSE(calm.is_null());
  EXPECT_EQ(calm.at_pointer("/metadata/deletionGracePeriodSeconds"), 30);
  // Force still ends it while it terminates.
  delete_and_settle(EntityType::Pod{uid_at(pod_path("calm")), "calm", "shop"}, true);
  EXPECT_TRUE(stored(pod_path("calm")).is_null());
  EXPECT_TRUE(notes_.texts().empty()) << fmt::format("{}", fmt::join(notes_.texts(), " | "));
}

TEST_F(DeleteTest, AJobOrReplicationControllerTakesItsPods) {
  struct Case {
    const char* what;
    std::string object;
    std::string path;
    EntityType type;
  };
  const Case cases[] = {
      {"Job",
       R"({"apiVersion":"batch/v1","kind":"Job","metadata":{"name":"import","namespace":"shop"},"spec":{"template":{}}})",
       "/apis/batch/v1/namespaces/shop/jobs/import", EntityType::Job{"", "import", "shop", {}}},
      {"ReplicationController",
       R"({"apiVersion":"v1","kind":"ReplicationController","metadata":{"name":"legacy","namespace":"shop"},"spec":{}})",
       "/api/v1/namespaces/shop/replicationcontrollers/legacy",
       // A table row addresses it as the dynamic object of its kind.
       EntityType::CustomResourceDefinitionEntity{"", "legacy", "shop", "v1", "", "ReplicationController", false,
                                                  "replicationcontrollers"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->create(c.object);
    const json::value owner = stored(c.path);
    const std::string owners =
        fmt::format(R"([{{"apiVersion":{},"kind":{},"name":{},"uid":{},"controller":true}}])",
                    json::serialize(owner.at("apiVersion")), json::serialize(owner.at("kind")),
                    json::serialize(owner.at_pointer("/metadata/name")), json::serialize(owner.at_pointer("/metadata/uid")));
    const std::string pod = std::string(owner.at_pointer("/metadata/name").as_string()) + "-pod";
    server_->create(running_pod_json(pod, 1, owners));
    delete_and_settle(c.type, false);
    EXPECT_TRUE(stored(c.path).is_null());
    // The pod is deleted like any other: it goes when its grace period of a second has passed.
    EXPECT_TRUE(pump_until([&] { return stored(pod_path(pod)).is_null(); })) << stored(pod_path(pod));
  }
  EXPECT_TRUE(notes_.texts().empty()) << fmt::format("{}", fmt::join(notes_.texts(), " | "));
}

}  // namespace
}  // namespace operations_tests
