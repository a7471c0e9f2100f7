// A custom resource's string whose schema names the `byte` format is refused unless it is base64,
// as apiextensions-apiserver refuses it: a field.TypeInvalid whose detail is kube-openapi's
// "<field> in body must be of type byte: <value>", on create and on update, where a value stored
// before and left unchanged is let through (validation ratcheting).
#include <algorithm>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

const std::string keys = "/apis/example.com/v1/namespaces/default/keys";

std::string definition_json() {
  return R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"keys.example.com"},)"
         R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"keys","singular":"key","kind":"Key"},)"
         R"("versions":[{"name":"v1","served":true,"storage":true,"schema":{"openAPIV3Schema":{"type":"object","properties":{)"
         R"("spec":{"type":"object","properties":{"secret":{"type":"string","format":"byte"},)"
         R"("copies":{"type":"array","items":{"type":"string","format":"byte"}},"note":{"type":"string"}}}}}}}]}})";
}

std::string key_json(const std::string& name, const std::string& spec) {
  return R"({"apiVersion":"example.com/v1","kind":"Key","metadata":{"name":")" + name + R"(","namespace":"default"},"spec":)" +
         spec + "}";
}

TEST(CustomResourceValidationTest, ByteFormatsAreBase64) {
  const auto server = ApiServer::start();
  server->create(definition_json());
  struct Case {
    const char* name;
    std::string spec;
    int status;
    std::string message;  // the whole message of a refusal
    std::string field;    // of its first cause
  };
  const Case cases[] = {
      {"base64", R"({"secret":"aGVsbG8=","copies":["aGk=","aGVsbG8h"],"note":"not base64!"})", 201, "", ""},
      {"text", R"({"secret":"hunter2!"})", 422,
       R"(Key.example.com "text" is invalid: spec.secret: Invalid value: "hunter2!": )"
       R"(spec.secret in body must be of type byte: "hunter2!")",
       "spec.secret"},
      {"unpadded", R"({"secret":"aGVsbG8"})", 422,
       R"(Key.example.com "unpadded" is invalid: spec.secret: Invalid value: "aGVsbG8": )"
       R"(spec.secret in body must be of type byte: "aGVsbG8")",
       "spec.secret"},
      {"empty", R"({"secret":""})", 422,
       R"(Key.example.com "empty" is invalid: spec.secret: Invalid value: "": spec.secret in body must be of type byte: "")",
       "spec.secret"},
      {"two in a list", R"({"copies":["aGk=","a b","c"]})", 422,
       R"(Key.example.com "two-in-a-list" is invalid: [spec.copies[1]: Invalid value: "a b": )"
       R"(spec.copies[1] in body must be of type byte: "a b", spec.copies[2]: Invalid value: "c": )"
       R"(spec.copies[2] in body must be of type byte: "c"])",
       "spec.copies[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    std::ranges::replace(name, ' ', '-');
    const Answer a = request(*server, "POST", keys, key_json(name, c.spec));
    ASSERT_EQ(a.status, c.status) << a.body;
    if (c.status != 422) continue;
    const json::value status = json::parse(a.body);
    EXPECT_EQ(status.at("reason"), "Invalid");
    EXPECT_EQ(std::string(status.at("message").as_string()), c.message);
    const json::value& cause = status.at_pointer("/details/causes/0");
    EXPECT_EQ(cause.at("reason"), "FieldValueTypeInvalid");
    EXPECT_EQ(std::string(cause.at("field").as_string()), c.field);
  }
}

// An update is checked too, except where it leaves a value that was stored before unchanged.
TEST(CustomResourceValidationTest, UpdatesLeaveUnchangedValuesThrough) {
  const auto server = ApiServer::start();
  server->create(definition_json());
  // Stored before its definition checked the format: the store takes it as it is.
  server->create(key_json("old", R"({"secret":"not base64","note":"a"})"));
  const std::string path = keys + "/old";
  const auto patch = [&](const std::string& spec) {
    return request(*server, "PATCH", path, R"({"spec":)" + spec + "}", "application/merge-patch+json");
  };
  const Answer untouched = patch(R"({"note":"b"})");
  EXPECT_EQ(untouched.status, 200) << untouched.body;
  const Answer changed = patch(R"({"secret":"still not base64"})");
  ASSERT_EQ(changed.status, 422) << changed.body;
  EXPECT_EQ(std::string(json::parse(changed.body).at("message").as_string()),
            R"(Key.example.com "old" is invalid: spec.secret: Invalid value: "still not base64": )"
            R"(spec.secret in body must be of type byte: "still not base64")");
  const Answer mended = patch(R"({"secret":"aGVsbG8="})");
  EXPECT_EQ(mended.status, 200) << mended.body;
}

}  // namespace
}  // namespace api_server_test
