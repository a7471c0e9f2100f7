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
constexpr const char* ENV_SECRET = "env-s3cr3t";

std::string secret_json() {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Secret","metadata":{{"name":"db","namespace":"shop","annotations":{{)"
      R"("kubectl.kubernetes.io/last-applied-configuration":"{{\"stringData\":{{\"password\":\"{0}\"}}}}"}}}},)"
      R"("type":"Opaque","data":{{"password":"{1}"}}}})",
      PASSWORD, kube::base64_encode(PASSWORD));
}

// A Deployment whose container reads its pod's uid through the downward API.
std::string deployment_json() {
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"web","namespace":"shop"}},)"
      R"("spec":{{"replicas":2,"revisionHistoryLimit":5,"selector":{{"matchLabels":{{"app":"web"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"web"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx",)"
      R"("env":[{{"name":"TOKEN","value":"{}"}},)"
      R"({{"name":"POD_UID","valueFrom":{{"fieldRef":{{"fieldPath":"metadata.uid"}}}}}}]}}]}}}}}}}})",
      ENV_SECRET);
}

// An object a case saves.
struct Subject {
  EntityType entity_type;
  const char* path;
  std::string object;
};

Subject secret() { return {EntityType::Secret{"", "db", "shop"}, "/api/v1/namespaces/shop/secrets/db", secret_json()}; }
Subject deployment() {
  return {EntityType::Deployment{"", "web", "shop", {}}, "/apis/apps/v1/namespaces/shop/deployments/web",
          deployment_json()};
}

class SaveAnswersTest : public OperationsTest {
 protected:
  struct Save {
    watcher::SaveResult answer;
    json::value before;  // the object stored before the save
    json::value stored;
  };
  // Stores the subject, saves it as edited by `edit` from the text the page showed, and removes it.
  Save save_edit(const Subject& subject, const std::function<void(json::object&)>& edit) {
    server_->upsert(subject.object);
    json::value before = stored(subject.path);
    json::object shown = before.as_object();
    shown.at("metadata").as_object().erase("managedFields");
    json::object edited = shown;
    edit(edited);
    auto answer = save(subject.entity_type, json::serialize(shown), json::serialize(edited));
    Save saved{std::move(answer), std::move(before), stored(subject.path)};
    EXPECT_TRUE(server_->remove(subject.path));
    return saved;
  }
};

json::object& spec(json::object& o) { return o.at("spec").as_object(); }

TEST_F(SaveAnswersTest, RefusalsNameTheFieldWithoutQuotingTheObject) {
  struct Case {
    const char* name;
    Subject subject;
    std::function<void(json::object&)> edit;
    std::string named;  // in the message
  };
  const Case cases[] = {
      {"data that is not base64", secret(),
       [](json::object& o) { o.at("data").as_object()["token"] = "not base64 at all!"; }, "data.token"},
      {"replicas as text", deployment(), [](json::object& o) { spec(o)["replicas"] = "three"; }, "spec.replicas"},
      // The object holds the text "metadata.uid" (a downward-API fieldPath): the refusal is the
      // mistyped field's, not a replaced object's.
      {"mistyped field beside a downward-API uid", deployment(),
       [](json::object& o) { spec(o)["replicass"] = 3; }, R"(strict decoding error: unknown field "spec.replicass")"},
  };
  const std::string forbidden[] = {PASSWORD, kube::base64_encode(PASSWORD), "not base64 at all", ENV_SECRET, "nginx"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const auto saved = save_edit(c.subject, c.edit);
    const std::string message = result_text(saved.answer.result);
    EXPECT_TRUE(saved.answer.result.is<watcher::TaskResult::Error>()) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(message.find("deleted and created again"), std::string::npos) << message;
    for (const auto& value : forbidden) {
      EXPECT_EQ(message.find(value), std::string::npos) << message;
      for (const auto& line : log.lines()) EXPECT_EQ(line.find(value), std::string::npos) << line;
    }
    EXPECT_TRUE(saved.stored == saved.before) << "nothing was written";
  }
}

// A Secret's stringData comes back in data, base64 without its line breaks, and a deleted field
// the server defaults comes back with its default: the save did what was asked, and the user is
// told of the default.
TEST_F(SaveAnswersTest, WritesTheServerDidAsAskedAreDone) {
  struct Case {
    const char* name;
    Subject subject;
    std::function<void(json::object&)> edit;
    const char* info;  // named in the information, none when empty
    std::function<void(const json::value& stored)> check;
  };
  const Case cases[] = {
      {"stringData", secret(),
       [](json::object& o) { o["stringData"] = json::object{{"extra", "plain text"}}; }, "",
       [](const json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/data/extra"), kube::base64_encode("plain text").c_str());
       }},
      {"base64 with a line break", secret(),
       [](json::object& o) {
         const std::string text = kube::base64_encode("a longer password than before");
         o.at("data").as_object()["password"] = text.substr(0, 16) + "\n" + text.substr(16);
       },
       "",
       [](const json::value& stored) {
         EXPECT_EQ(stored.at_pointer("/data/password"), kube::base64_encode("a longer password than before").c_str());
       }},
      {"deleted revisionHistoryLimit", deployment(),
       [](json::object& o) { spec(o).erase("revisionHistoryLimit"); }, "spec.revisionHistoryLimit",
       [](const json::value& stored) { EXPECT_EQ(stored.at_pointer("/spec/revisionHistoryLimit"), 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto saved = save_edit(c.subject, c.edit);
    EXPECT_EQ(result_text(saved.answer.result), "Done");
    EXPECT_EQ(saved.answer.info.has_value(), *c.info != '\0');
    if (saved.answer.info) {
      EXPECT_NE(saved.answer.info->message.find(c.info), std::string::npos) << saved.answer.info->message;
    }
    c.check(saved.stored);
  }
}

// What the server stores in its own form counts as written; what it really dropped or
// changed does not.
TEST(NotTaken, ValuesStoredInTheServersFormAreTaken) {
  struct Case {
    const char* name;
    const char* base;
    const char* edited;
    const char* answer;
    std::vector<NotTaken> expected;
  };
  const auto path = [](std::initializer_list<const char*> keys) { return std::vector<std::string>(keys.begin(), keys.end()); };
  const Case cases[] = {
      {"time with an offset", R"({"t":"2026-01-01T08:00:00Z"})", R"({"t":"2026-01-01T12:00:00+02:00"})",
       R"({"t":"2026-01-01T10:00:00Z"})", {}},
      {"time with a fraction", R"({})", R"({"t":"2026-01-01T10:00:00.250Z"})", R"({"t":"2026-01-01T10:00:00Z"})", {}},
      {"another instant", R"({})", R"({"t":"2026-01-01T12:00:00+02:00"})", R"({"t":"2026-01-01T12:00:00Z"})",
       {{path({"t"}), NotTakenHow::Changed}}},
      {"base64 with line breaks", R"({})", R"({"data":{"k":"aGVs\nbG8gd29y\nbGQ="}})", R"({"data":{"k":"aGVsbG8gd29ybGQ="}})", {}},
      {"other bytes", R"({})", R"({"data":{"k":"aGVsbG8="}})", R"({"data":{"k":"aGVsbG8gd29ybGQ="}})",
       {{path({"data", "k"}), NotTakenHow::Changed}}},
      {"stringData folded into data", R"({"apiVersion":"v1","kind":"Secret"})",
       R"({"apiVersion":"v1","kind":"Secret","stringData":{"k":"hello"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"aGVsbG8="}})", {}},
      {"stringData not stored", R"({"apiVersion":"v1","kind":"Secret"})",
       R"({"apiVersion":"v1","kind":"Secret","stringData":{"k":"hello"}})",
       R"({"apiVersion":"v1","kind":"Secret","data":{"k":"b3RoZXI="}})", {{path({"stringData", "k"}), NotTakenHow::Dropped}}},
      {"deleted field defaulted", R"({"spec":{"revisionHistoryLimit":5}})", R"({"spec":{}})",
       R"({"spec":{"revisionHistoryLimit":10}})", {{path({"spec", "revisionHistoryLimit"}), NotTakenHow::Defaulted}}},
      {"deleted field kept", R"({"spec":{"revisionHistoryLimit":5}})", R"({"spec":{}})",
       R"({"spec":{"revisionHistoryLimit":5}})", {{path({"spec", "revisionHistoryLimit"}), NotTakenHow::Kept}}},
      {"deleted pod spec field defaulted", R"({"spec":{"template":{"spec":{"dnsPolicy":"Default"}}}})",
       R"({"spec":{"template":{"spec":{}}}})", R"({"spec":{"template":{"spec":{"dnsPolicy":"ClusterFirst"}}}})",
       {{path({"spec", "template", "spec", "dnsPolicy"}), NotTakenHow::Defaulted}}},
      {"deleted mapping defaulted", R"({"spec":{"strategy":{"type":"Recreate"}}})", R"({"spec":{}})",
       R"({"spec":{"strategy":{"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":"25%","maxSurge":"25%"}}}})",
       {{path({"spec", "strategy"}), NotTakenHow::Defaulted}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto changes = watcher::operations::user_changes(json::parse(c.base).as_object(), json::parse(c.edited).as_object());
    const auto missed = watcher::operations::not_taken(changes, json::parse(c.answer).as_object());
    ASSERT_EQ(missed.size(), c.expected.size());
    for (std::size_t i = 0; i < missed.size(); ++i) {
      EXPECT_EQ(missed[i].path, c.expected[i].path);
      EXPECT_EQ(missed[i].how, c.expected[i].how);
    }
  }
}

}  // namespace
}  // namespace operations_tests
