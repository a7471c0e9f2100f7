// Writes go to the object the user saw: an object deleted and created again under the same
// name while a sheet was open has another uid, and every write that names the old uid is
// refused by the server and reported as "the object changed"; the new object is left as it was.

#include <fmt/ranges.h>

#include "fixture.h"

namespace operations_tests {
namespace {

using entity::EntityType;
using watcher::TaskAction;

constexpr const char* DEPLOYMENT = R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web","namespace":"shop"},)"
                                   R"("spec":{"replicas":2,"selector":{"matchLabels":{"app":"web"}},)"
                                   R"("template":{"metadata":{"labels":{"app":"web"}},"spec":{"containers":[{"name":"app","image":"nginx"}]}}}})";
constexpr const char* CRONJOB = R"({"apiVersion":"batch/v1","kind":"CronJob","metadata":{"name":"nightly","namespace":"shop"},)"
                                R"("spec":{"schedule":"0 1 * * *","suspend":false,"jobTemplate":{)"
                                R"("spec":{"template":{"spec":{"restartPolicy":"Never","containers":[{"name":"job","image":"busybox"}]}}}}}})";
constexpr const char* DEPLOYMENT_PATH = "/apis/apps/v1/namespaces/shop/deployments/web";
constexpr const char* CRONJOB_PATH = "/apis/batch/v1/namespaces/shop/cronjobs/nightly";
constexpr const char* JOBS_PATH = "/apis/batch/v1/namespaces/shop/jobs";

class ObjectChangedTest : public OperationsTest {
 protected:
  // Deletes the object and creates it again under its name; returns the old uid.
  std::string replace(std::string_view path, std::string_view json_text) {
    const std::string old_uid = uid_at(path);
    EXPECT_TRUE(server_->remove(path));
    server_->create(json_text);
    EXPECT_NE(uid_at(path), old_uid);
    return old_uid;
  }
};

TEST_F(ObjectChangedTest, WritesNamingAReplacedObjectAreRefusedAndReported) {
  struct Case {
    const char* what;
    const char* path;
    const char* object;
    const char* title;
    std::function<TaskAction(const std::string& uid)> action;
    // Whether the write reached the object now stored under the name.
    std::function<bool()> acted;
  };
  const auto replicas = [&] { return stored(DEPLOYMENT_PATH).at_pointer("/spec/replicas").as_int64(); };
  const Case cases[] = {
      {"delete", DEPLOYMENT_PATH, DEPLOYMENT, "error delete",
       [](const std::string& uid) { return TaskAction::DeleteEntity{{EntityType::Deployment{uid, "web", "shop", {}}}, false}; },
       [&] { return !server_->get(DEPLOYMENT_PATH); }},
      {"scale", DEPLOYMENT_PATH, DEPLOYMENT, "error scale",
       [](const std::string& uid) { return TaskAction::Scale{EntityType::Deployment{uid, "web", "shop", {}}, 7}; },
       [&] { return replicas() == 7; }},
      {"rollout restart", DEPLOYMENT_PATH, DEPLOYMENT, "error rollout restart",
       [](const std::string& uid) { return TaskAction::Restart{EntityType::Deployment{uid, "web", "shop", {}}}; },
       [&] {
         return stored(DEPLOYMENT_PATH).as_object().contains("spec") &&
                stored(DEPLOYMENT_PATH).at_pointer("/spec/template/metadata").as_object().contains("annotations");
       }},
      {"suspend", CRONJOB_PATH, CRONJOB, "error suspend",
       [](const std::string& uid) { return TaskAction::CronJobSuspendResume{EntityType::CronJob{uid, "nightly", "shop"}, true}; },
       [&] { return stored(CRONJOB_PATH).at_pointer("/spec/suspend") == true; }},
      {"trigger", CRONJOB_PATH, CRONJOB, "error trigger CronJob",
       [](const std::string& uid) { return TaskAction::CronJobTrigger{EntityType::CronJob{uid, "nightly", "shop"}}; },
       [&] { return !server_->list(JOBS_PATH).empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->upsert(c.object);
    const std::string old_uid = replace(c.path, c.object);

    const auto refused = notes_of(c.action(old_uid));
    ASSERT_EQ(refused.size(), 1u) << fmt::format("{}", fmt::join(refused, " | "));
    EXPECT_TRUE(refused.front().starts_with(std::string(c.title) + ": the object changed")) << refused.front();
    EXPECT_FALSE(c.acted());

    // The object the user sees now, by its own uid, is acted on.
    const auto done = notes_of(c.action(uid_at(c.path)));
    EXPECT_TRUE(done.empty()) << fmt::format("{}", fmt::join(done, " | "));
    EXPECT_TRUE(c.acted());
  }
}

// Only a failed uid precondition means the object was replaced: any other conflict (a changed
// resourceVersion, a namespace being terminated) is told in the server's own words.
TEST_F(ObjectChangedTest, OtherConflictsKeepTheServersMessage) {
  server_->create(DEPLOYMENT);
  const std::string uid = uid_at(DEPLOYMENT_PATH);
  const EntityType web = EntityType::Deployment{uid, "web", "shop", {}};
  const TaskAction actions[] = {TaskAction::DeleteEntity{{web}, false}, TaskAction::Scale{web, 4}};
  for (const auto& action : actions) {
    server_->fail_next(409, 1, DEPLOYMENT_PATH);
    const auto refused = notes_of(action);
    ASSERT_EQ(refused.size(), 1u) << fmt::format("{}", fmt::join(refused, " | "));
    EXPECT_EQ(refused.front().find("the object changed"), std::string::npos) << refused.front();
    EXPECT_NE(refused.front().find("the object has been modified; please apply your changes to the latest version"),
              std::string::npos)
        << refused.front();
  }
  EXPECT_TRUE(server_->get(DEPLOYMENT_PATH).has_value());
}

// The requests carry the uid where the API takes it: the DeleteOptions' preconditions, and the
// metadata of the patch or of the Scale.
TEST_F(ObjectChangedTest, RequestsCarryTheUid) {
  server_->create(DEPLOYMENT);
  const std::string uid = uid_at(DEPLOYMENT_PATH);
  const EntityType web = EntityType::Deployment{uid, "web", "shop", {}};
  struct Case {
    const char* what;
    TaskAction action;
    std::string part;
  };
  const Case cases[] = {
      {"scale", TaskAction::Scale{web, 3}, fmt::format(R"({{"metadata":{{"uid":"{}"}},"spec":{{"replicas":3}}}})", uid)},
      {"restart", TaskAction::Restart{web}, fmt::format(R"({{"metadata":{{"uid":"{}"}},"spec":)", uid)},
      {"delete", TaskAction::DeleteEntity{{web}, false}, fmt::format(R"("preconditions":{{"uid":"{}"}})", uid)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->clear_requests();
    EXPECT_TRUE(notes_of(c.action).empty());
    const auto requests = server_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests.front().body.find(c.part), std::string::npos) << requests.front().body;
  }
}

}  // namespace
}  // namespace operations_tests
