// Objects nest as deeply as kube-apiserver decodes them, 10,000 levels, through every way in and
// out; one level more is refused in the decoder's words, never with a crash.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "api_server/json_text.h"
#include "fixtures/deep_definition.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

const std::string definitions = "/apis/apiextensions.k8s.io/v1/customresourcedefinitions";

using test_fixtures::definition;
using test_fixtures::depth_of;
using test_fixtures::schema_depth;

TEST(Nesting, ObjectsAsDeepAsTheDecoderReadsAreWrittenAndServedAndDeeperOnesRefused) {
  const auto server = ApiServer::start();
  constexpr std::size_t deepest = test_api::max_json_depth;
  struct Case {
    const char* what;
    std::string plural;
    std::string method;
    std::string query;  // after the object's path; an empty method creates
    std::string content_type;
    std::size_t depth;
    int status;
    std::string message;  // of the refusal, compared by its beginning
  };
  const std::string refused_json = "couldn't get version/kind; json parse error: invalid character '[' exceeded max depth";
  const Case cases[] = {
      {"created as JSON", "deepones", "POST", "", "application/json", deepest, 201, ""},
      {"created as YAML", "yamlones", "POST", "", "application/yaml", deepest, 201, ""},
      {"replaced", "deepones", "PUT", "", "application/json", deepest, 200, ""},
      {"merge patch", "deepones", "PATCH", "", "application/merge-patch+json", deepest, 200, ""},
      {"strategic merge patch", "deepones", "PATCH", "", "application/strategic-merge-patch+json", deepest, 200, ""},
      {"applied", "appliedones", "PATCH", "?fieldManager=test", "application/apply-patch+yaml", deepest, 201, ""},
      {"created a level deeper", "deeperones", "POST", "", "application/json", deepest + 1, 400,
       "the object provided is unrecognized (must be of type CustomResourceDefinition): " + refused_json +
           " ({\"apiVersion\":\"apiextensions.k ...)"},
      {"created as YAML a level deeper", "deeperones", "POST", "", "application/yaml", deepest + 1, 400,
       "error converting YAML to JSON: yaml: exceeded max depth of 10000"},
      {"merge patch a level deeper", "deepones", "PATCH", "", "application/merge-patch+json", deepest + 1, 400,
       "error decoding patch: invalid character '[' exceeded max depth"},
      {"applied a level deeper", "appliedones", "PATCH", "?fieldManager=test", "application/apply-patch+yaml",
       deepest + 1, 400, "error converting YAML to JSON: yaml: exceeded max depth of 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string object_path = definitions + "/" + c.plural + ".example.com";
    const std::string target = c.method == "POST" ? definitions : object_path + c.query;
    // JSON is YAML too: the YAML reader meets the same nesting.
    const Answer answer = request(*server, c.method, target, definition(c.plural, c.depth), c.content_type);
    ASSERT_EQ(answer.status, c.status) << answer.body.substr(0, 500);
    const json::value body = test_api::parse_stored(answer.body);
    if (!c.message.empty()) {
      EXPECT_EQ(body.at("reason"), "BadRequest");
      EXPECT_TRUE(body.at("message").as_string().starts_with(c.message)) << body.at("message");
      continue;
    }
    EXPECT_EQ(schema_depth(body), c.depth - 4);
    // Served whole: read alone, listed, and as the event of a watch.
    const Answer read = request(*server, "GET", object_path);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(schema_depth(test_api::parse_stored(read.body)), c.depth - 4);
    const Answer list = request(*server, "GET", definitions);
    ASSERT_EQ(list.status, 200);
    const json::value listed_body = test_api::parse_stored(list.body);
    const json::array& items = listed_body.at("items").as_array();
    const auto listed = std::ranges::find_if(
        items, [&](const json::value& item) { return item.at("metadata").at("name").as_string() == c.plural + ".example.com"; });
    ASSERT_NE(listed, items.end());
    EXPECT_EQ(schema_depth(*listed), c.depth - 4);
    const Answer watch = request(*server, "GET", definitions + "?watch=1&timeoutSeconds=1&fieldSelector=metadata.name%3D" +
                                                     c.plural + ".example.com");
    ASSERT_EQ(watch.status, 200);
    const json::value event = test_api::parse_stored(watch.body.substr(0, watch.body.find('\n')));
    EXPECT_EQ(event.at("type"), "ADDED");
    EXPECT_EQ(schema_depth(event.at("object")), c.depth - 4);
  }
  // A refused write changed nothing, and the server still answers.
  EXPECT_EQ(request(*server, "GET", definitions + "/deeperones.example.com").status, 404);
  const Answer patched = request(*server, "GET", definitions + "/deepones.example.com");
  ASSERT_EQ(patched.status, 200);
  EXPECT_EQ(schema_depth(test_api::parse_stored(patched.body)), deepest - 4);
}

// YAML written in blocks, the way kubectl sends it, reads as deeply: here past libfyaml's own
// document builder (64 levels).
TEST(Nesting, BlockYamlOfADeepDefinitionIsRead) {
  const auto server = ApiServer::start();
  std::string yaml =
      "apiVersion: apiextensions.k8s.io/v1\nkind: CustomResourceDefinition\nmetadata:\n  name: jobs.example.com\n"
      "spec:\n  group: example.com\n  scope: Namespaced\n  names: {plural: jobs, singular: job, kind: Job}\n"
      "  versions:\n  - name: v1\n    served: true\n    storage: true\n    schema:\n      openAPIV3Schema:\n";
  constexpr std::size_t schema_levels = 60;  // nested properties: 120 levels of the text
  std::string indent(8, ' ');
  for (std::size_t level = 0; level < schema_levels; ++level) {
    yaml += indent + "type: object\n" + indent + "properties:\n" + indent + "  a:\n";
    indent += "    ";
  }
  yaml += indent + "type: string\n";
  const Answer created = request(*server, "POST", definitions, yaml, "application/yaml");
  ASSERT_EQ(created.status, 201) << created.body.substr(0, 500);
  EXPECT_EQ(schema_depth(test_api::parse_stored(created.body)), 2 * schema_levels + 2);
}

}  // namespace
}  // namespace api_server_test
