// API servers leave apiVersion and kind out of the items of a built-in kind's list, a custom
// resource definition's too. An object first met there still names its type in its YAML text,
// and a save of that text keeps it.
#include <sstream>

#include "api_server/json_path.h"
#include "api_server/json_text.h"
#include "background/entity/entity_yaml.h"
#include "fixture.h"

namespace operations_tests {
namespace {

using entity::EntityType;
using watcher::TaskAction;

// The text without the lines that start with one of `prefixes`, indent included.
std::string without_lines(const std::string& text, std::initializer_list<std::string_view> prefixes) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    bool drop = false;
    for (const auto prefix : prefixes) drop = drop || line.starts_with(prefix);
    if (!drop) out += line + "\n";
  }
  return out;
}

// The text with a label added at the start of its metadata.
std::string labelled(const std::string& text) {
  std::string out = "\n" + text;
  const auto metadata = out.find("\nmetadata:\n");
  if (metadata == std::string::npos) return text;
  out.insert(metadata + std::string_view("\nmetadata:\n").size(), "  labels:\n    tier: front\n");
  return out.substr(1);
}

TEST_F(OperationsTest, ObjectsMetInAListNameTheirTypeInYamlAndKeepItOnSave) {
  struct Case {
    const char* what;
    EntityType watched;
    EntityType object;
    std::string json;
    std::string header;
    std::string path;  // where the server keeps the object
  };
  const EntityType definition = EntityType::CustomResourceDefinitionEntity{
      "", "widgets.example.com", "", "v1", "apiextensions.k8s.io", "CustomResourceDefinition", true,
      "customresourcedefinitions"};
  const EntityType widget =
      EntityType::CustomResourceDefinitionEntity{"", "blue", "shop", "v1", "example.com", "Widget", false, "widgets"};
  const Case cases[] = {
      {"one ConfigMap", EntityType::ConfigMap{"", "settings", "shop"}, EntityType::ConfigMap{"", "settings", "shop"},
       R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"settings","namespace":"shop"},"data":{"a":"1"}})",
       "apiVersion: v1\nkind: ConfigMap\n", "/api/v1/namespaces/shop/configmaps/settings"},
      {"one Deployment", EntityType::Deployment{"", "web", "shop", {}}, EntityType::Deployment{"", "web", "shop", {}},
       R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"web","namespace":"shop"},)"
       R"("spec":{"replicas":1,"selector":{"matchLabels":{"app":"web"}},)"
       R"("template":{"metadata":{"labels":{"app":"web"}},"spec":{"containers":[{"name":"app","image":"nginx"}]}}}})",
       "apiVersion: apps/v1\nkind: Deployment\n", "/apis/apps/v1/namespaces/shop/deployments/web"},
      // Lists show the namespace chosen last, "default" at first.
      {"a network policy of a list that keeps whole objects", EntityType::NetworkPolicyList{},
       EntityType::NetworkPolicy{"", "deny", "default"},
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","metadata":{"name":"deny","namespace":"default"},)"
       R"("spec":{"podSelector":{}}})",
       "apiVersion: networking.k8s.io/v1\nkind: NetworkPolicy\n",
       "/apis/networking.k8s.io/v1/namespaces/default/networkpolicies/deny"},
      // Opened from the definitions' list, whose items leave out their type as a built-in kind's do.
      {"a custom resource definition", definition, definition,
       R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"widgets.example.com"},)"
       R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"widgets","singular":"widget","kind":"Widget"},)"
       R"("versions":[{"name":"v1","served":true,"storage":true,)"
       R"("schema":{"openAPIV3Schema":{"type":"object","x-kubernetes-preserve-unknown-fields":true}}}]}})",
       "apiVersion: apiextensions.k8s.io/v1\nkind: CustomResourceDefinition\n",
       "/apis/apiextensions.k8s.io/v1/customresourcedefinitions/widgets.example.com"},
      {"a custom resource of that definition", widget, widget,
       R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"blue","namespace":"shop"},"spec":{"size":3}})",
       "apiVersion: example.com/v1\nkind: Widget\n", "/apis/example.com/v1/namespaces/shop/widgets/blue"},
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
    for (const auto& text : {*yaml, without_lines(*yaml, {"apiVersion:", "kind:", "  resourceVersion:"})}) {
      Recorder answer;
      server_->clear_requests();
      background_->send_action(TaskAction::Patch{c.object, *yaml, text, recording(answer)});
      ASSERT_TRUE(pump_until([&] { return answer.size() == 1; }));
      EXPECT_EQ(answer.texts().front(), "Done") << text;
      for (const auto& r : server_->requests()) EXPECT_NE(r.method, "PATCH") << r.body;
    }

    // A change made on that text is written.
    Recorder answer;
    background_->send_action(TaskAction::Patch{c.object, *yaml, labelled(*yaml), recording(answer)});
    ASSERT_TRUE(pump_until([&] { return answer.size() == 1; }));
    EXPECT_EQ(answer.texts().front(), "Done");
    const auto stored = server_->get(c.path);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(test_api::text_at(test_api::parse_stored(*stored), {"metadata", "labels", "tier"}), "front");
  }
}

}  // namespace
}  // namespace operations_tests
