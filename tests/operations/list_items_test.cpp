// API servers leave apiVersion and kind out of the items of a built-in kind's list. An object
// first met there still names its type in its YAML text, and a save of that text keeps it.
#include <sstream>

#include "background/entity/entity_yaml.h"
#include "fixture.h"

namespace operations_tests {
namespace {

using entity::EntityType;
using watcher::TaskAction;

// The text without the lines that start with one of `prefixes` (after their indent).
std::string without_lines(const std::string& text, std::initializer_list<std::string_view> prefixes) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::string_view trimmed = std::string_view(line).substr(line.find_first_not_of(' '));
    bool drop = false;
    for (const auto prefix : prefixes) drop = drop || trimmed.starts_with(prefix);
    if (!drop) out += line + "\n";
  }
  return out;
}

TEST_F(OperationsTest, ObjectsMetInAListNameTheirTypeInYamlAndKeepItOnSave) {
  struct Case {
    const char* what;
    EntityType watched;
    EntityType object;
    std::string json;
    std::string header;
  };
  const Case cases[] = {
      {"one ConfigMap", EntityType::ConfigMap{"", "settings", "shop"}, EntityType::ConfigMap{"", "settings", "shop"},
       R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"settings","namespace":"shop"},"data":{"a":"1"}})",
       "apiVersion: v1\nkind: ConfigMap\n"},
      {"one Deployment", EntityType::Deployment{"", "web", "shop", {}}, EntityType::Deployment{"", "web", "shop", {}},
       R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web","namespace":"shop"},)"
       R"("spec":{"replicas":1,"selector":{"matchLabels":{"app":"web"}},)"
       R"("template":{"metadata":{"labels":{"app":"web"}},"spec":{"containers":[{"name":"app","image":"nginx"}]}}}})",
       "apiVersion: apps/v1\nkind: Deployment\n"},
      // Lists show the namespace chosen last, "default" at first.
      {"a network policy of a list that keeps whole objects", EntityType::NetworkPolicyList{},
       EntityType::NetworkPolicy{"", "deny", "default"},
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","metadata":{"name":"deny","namespace":"default"},)"
       R"("spec":{"podSelector":{}}})",
       "apiVersion: networking.k8s.io/v1\nkind: NetworkPolicy\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->create(c.json);
    const watcher::RowSet rows = background_->take_row_set(c.watched);
    ASSERT_TRUE(pump_until([&] { return rows.lock_rows()->size() == 1; }));
    const auto row = rows.lock_rows()->get_rows_by_index(0);
    ASSERT_TRUE(row.has_value());
    const auto yaml = entity::to_yaml(row->raw);
    ASSERT_TRUE(yaml.has_value()) << yaml.error().message;
    EXPECT_TRUE(yaml->starts_with(c.header)) << *yaml;

    // The text as the YAML page shows it, and the same text with its type and version dropped
    // by the user: both save, and neither changes the object, so nothing is written.
    for (const auto& text : {*yaml, without_lines(*yaml, {"apiVersion:", "kind:", "resourceVersion:"})}) {
      Recorder answer;
      server_->clear_requests();
      background_->send_action(TaskAction::Patch{c.object, *yaml, text, recording(answer)});
      ASSERT_TRUE(pump_until([&] { return answer.size() == 1; }));
      EXPECT_EQ(answer.texts().front(), "Done") << text;
      for (const auto& r : server_->requests()) EXPECT_NE(r.method, "PATCH") << r.body;
    }
  }
}

}  // namespace
}  // namespace operations_tests
