// Field selectors over events as kube-apiserver reads them (apimachinery's fields.ParseSelector):
// terms split at unescaped commas, backslash escapes in values, an empty value, and its errors.
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

std::string event(const std::string& name, const std::string& kind, const std::string& reason,
                  const std::string& involved_namespace) {
  json::object involved{{"kind", kind}, {"name", "x"}};
  if (!involved_namespace.empty()) involved["namespace"] = involved_namespace;
  return json::serialize(json::object{{"apiVersion", "v1"},
                                      {"kind", "Event"},
                                      {"metadata", {{"name", name}, {"namespace", "default"}}},
                                      {"involvedObject", std::move(involved)},
                                      {"reason", reason},
                                      {"type", "Normal"}});
}

TEST(FieldSelectorTest, EventsSelectAsTheApiServerReadsSelectors) {
  const auto server = ApiServer::start();
  server->upsert(event("e1", "Node", "NodeNotReady", ""));
  server->upsert(event("e2", "Pod", "Back,Off", "default"));
  server->upsert(event("e3", "Pod", "Back=Off\\", "default"));

  struct Case {
    const char* selector;  // percent-encoded as clients send it
    std::vector<std::string> names;
    const char* error = "";  // the message of a 400 answer
  };
  const Case cases[] = {
      {"involvedObject.kind%3DNode%2CinvolvedObject.namespace%3D", {"e1"}},
      {"involvedObject.namespace%3D", {"e1"}},
      {"involvedObject.namespace!%3D", {"e2", "e3"}},
      {"reason%3DBack%5C%2COff", {"e2"}},
      {"reason%3D%3DBack%5C%3DOff%5C%5C", {"e3"}},
      {"reason%3DBack%5C%2COff%2C%2Ctype%3DNormal", {"e2"}},
      {"reason", {}, "invalid selector: 'reason'; can't understand 'reason'"},
      {"reason%3DBack%2COff", {}, "invalid selector: 'reason=Back,Off'; can't understand 'Off'"},
      {"reason%3Da%3Db", {}, "invalid field selector: unescaped character in value: 61"},
      {"reason%3Da%5Cb", {}, "invalid field selector: invalid escape sequence: \\b"},
      {"reason%3Da%5C", {}, "invalid field selector: invalid escape sequence: \\"},
      {"message%3Dx", {}, "field label not supported: message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    const Answer answer = request(*server, "GET", std::string("/api/v1/events?fieldSelector=") + c.selector);
    const json::value body = json::parse(answer.body);
    if (*c.error != '\0') {
      EXPECT_EQ(answer.status, 400);
      EXPECT_EQ(body.at("message"), c.error);
      continue;
    }
    EXPECT_EQ(answer.status, 200) << answer.body;
    if (answer.status != 200) continue;
    std::vector<std::string> names;
    for (const auto& item : body.at("items").as_array()) names.emplace_back(item.at("metadata").at("name").as_string());
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
}  // namespace api_server_test
