// Objects nest as deeply as kube-apiserver reads them, 10,000 levels (operators' definitions nest
// pod templates in their schemas): listed and watched, shown as YAML and saved. A text nested
// deeper is refused before anything is sent.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api_server/json_path.h"
#include "api_server/json_text.h"
#include "background/entity/entity_yaml.h"
#include "fixtures/deep_definition.h"
#include "kube/object.h"
#include "kube/yaml.h"
#include "fixture.h"

namespace operations_tests {
namespace {

using entity::EntityType;
namespace json = boost::json;

using test_fixtures::definition;
using test_fixtures::depth_of;
using test_fixtures::schema_depth;

class DeepObjectsTest : public OperationsTest {
 protected:
  // Widgets keep whatever they are given.
  void create_widget_definition() {
    server_->create(
        R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"widgets.example.com"},)"
        R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"widgets","singular":"widget","kind":"Widget"},)"
        R"("versions":[{"name":"v1","served":true,"storage":true,)"
        R"("schema":{"openAPIV3Schema":{"type":"object","x-kubernetes-preserve-unknown-fields":true}}}]}})");
  }

  // The definition as the server stores it, read as deeply as the server reads.
  json::value stored_definition(const std::string& plural) const {
    const auto text = server_->get("/apis/apiextensions.k8s.io/v1/customresourcedefinitions/" + plural + ".example.com");
    return text ? test_api::parse_stored(*text) : json::value();
  }

  // What a click on the definition's row opens.
  std::optional<EntityType> row_target(const watcher::RowSet& rows, const std::string& plural) {
    std::optional<EntityType> target;
    pump_until([&] {
      const auto all = rows.lock_rows()->get_rows();
      const auto row = std::ranges::find_if(all, [&](const auto& r) { return r.meta.name == plural + ".example.com"; });
      if (row != all.end()) target = row->meta.entity_type.get();
      return target.has_value();
    });
    return target;
  }

  // The YAML page's text of the object a detail tab of `target` shows.
  std::optional<std::string> yaml_page(const EntityType& target) {
    const watcher::RowSet detail = background_->take_row_set(target);
    if (!pump_until([&] { return detail.lock_rows()->size() == 1; })) return std::nullopt;
    const auto row = detail.lock_rows()->get_rows_by_index(0);
    if (!row) return std::nullopt;
    auto text = entity::to_yaml(row->raw);
    if (!text) return std::nullopt;
    return std::move(*text);
  }
};

TEST_F(DeepObjectsTest, DefinitionsAsDeepAsTheApiServerReadsAreListedShownAndSaved) {
  struct Case {
    const char* what;
    std::string plural;
    std::size_t depth;
  };
  // The first is there when the list is read, the second arrives through the watch.
  const Case cases[] = {
      {"an operator's definition", "jobs", 40},
      {"a definition as deep as the API server reads", "deepest", test_api::max_json_depth},
  };
  server_->create(definition(cases[0].plural, cases[0].depth));
  const watcher::RowSet definitions = background_->take_row_set(EntityType::CustomResourceDefinitionList{});
  ASSERT_TRUE(row_target(definitions, cases[0].plural).has_value());
  server_->create(definition(cases[1].plural, cases[1].depth));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = row_target(definitions, c.plural);
    ASSERT_TRUE(target.has_value());
    const auto yaml = yaml_page(*target);
    ASSERT_TRUE(yaml.has_value());
    // The text shows the whole object and stays small, however deep it nests.
    const auto shown = kube::yaml::to_json(*yaml);
    ASSERT_TRUE(shown.has_value()) << shown.error().message;
    EXPECT_EQ(schema_depth(test_api::parse_stored(*shown)), c.depth - 4);
    EXPECT_LT(yaml->size(), 1'000'000u);

    // The user adds a label.
    std::string labelled = "\n" + *yaml;
    const auto metadata = labelled.find("\nmetadata:\n");
    ASSERT_NE(metadata, std::string::npos) << yaml->substr(0, 400);
    labelled.insert(metadata + std::string_view("\nmetadata:\n").size(), "  labels:\n    tier: deep\n");
    labelled.erase(0, 1);
    EXPECT_EQ(result_text(save(*target, *yaml, labelled).result), "Done");
    const json::value saved = stored_definition(c.plural);
    EXPECT_EQ(test_api::text_at(saved, {"metadata", "labels", "tier"}), "deep");
    EXPECT_EQ(schema_depth(saved), c.depth - 4);
  }

  // A level deeper than the API server reads: refused with the reason, nothing sent.
  const auto target = row_target(definitions, "deepest");
  ASSERT_TRUE(target.has_value());
  const auto yaml = yaml_page(*target);
  ASSERT_TRUE(yaml.has_value());
  std::string deeper = *yaml;
  const std::string innermost = R"({"type": "string"})";
  const auto at = deeper.rfind(innermost);
  ASSERT_NE(at, std::string::npos);
  deeper.replace(at, innermost.size(), R"({"type": "string", "enum": ["x"]})");
  server_->clear_requests();
  const std::string refusal = result_text(save(*target, *yaml, deeper).result);
  EXPECT_TRUE(refusal.starts_with("Error parse yaml: ")) << refusal;
  EXPECT_NE(refusal.find("YAML nests deeper than 10000 levels"), std::string::npos) << refusal;
  for (const auto& r : server_->requests()) EXPECT_NE(r.method, "PATCH");
  EXPECT_EQ(schema_depth(stored_definition("deepest")), test_api::max_json_depth - 4);
}

// A map nested `depth` levels with a text beside each level, as a custom resource keeps one.
json::value chain(std::size_t depth) {
  std::string text;
  for (std::size_t level = 1; level < depth; ++level) text += R"({"s":"v","a":)";
  text += R"({"s":"v"})";
  for (std::size_t level = 1; level < depth; ++level) text += "}";
  return test_api::parse_stored(text);
}

// A custom resource keeps whatever its definition lets through: here a map written at once,
// nested to the API server's limit, beside one nested a little less.
TEST_F(DeepObjectsTest, DeepMapsOfCustomResourcesAreSaved) {
  create_widget_definition();
  json::object widget{{"apiVersion", "example.com/v1"},
                      {"kind", "Widget"},
                      {"metadata", {{"name", "deep"}, {"namespace", "shop"}}},
                      {"spec", {{"tree", chain(5000)}}}};
  server_->create(json::serialize(widget));
  const EntityType target = EntityType::CustomResourceDefinitionEntity{"", "deep", "shop", "v1", "example.com", "Widget",
                                                                       false, "widgets"};
  const auto yaml = yaml_page(target);
  ASSERT_TRUE(yaml.has_value());
  const auto shown = kube::yaml::to_json(*yaml);
  ASSERT_TRUE(shown.has_value()) << shown.error().message;
  json::value edited = test_api::parse_stored(*shown);
  // The object, its spec and the copy hold the rest of the levels.
  edited.at("spec").as_object()["copy"] = chain(test_api::max_json_depth - 2);
  const auto edited_object = kube::Object::parse(json::serialize(edited));
  ASSERT_TRUE(edited_object.has_value()) << edited_object.error().message;
  const auto text = kube::yaml::write(edited_object->value(), kube::yaml::Form::CustomResource);
  ASSERT_TRUE(text.has_value());

  EXPECT_EQ(result_text(save(target, *yaml, *text).result), "Done");
  const auto stored = server_->get("/apis/example.com/v1/namespaces/shop/widgets/deep");
  ASSERT_TRUE(stored.has_value());
  const json::value saved = test_api::parse_stored(*stored);
  boost::system::error_code ec;
  const json::value* copy = saved.find_pointer("/spec/copy", ec);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(depth_of(*copy), test_api::max_json_depth - 2);
  const json::value* tree = saved.find_pointer("/spec/tree", ec);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(depth_of(*tree), 5000u);
}

// The innermost map of a chain.
json::object& innermost(json::value& chain) {
  json::value* level = &chain;
  while (level->as_object().contains("a")) level = &level->as_object().at("a");
  return level->as_object();
}

// Changes to a custom resource as deep as the API server reads (the object, its spec and a map
// of 9,998 levels): at its innermost level, of the whole map at once, and a map written whole
// while the cluster wrote the same map meanwhile, with one more text at its innermost level.
TEST_F(DeepObjectsTest, ChangesOfTheDeepestLevelsAreSaved) {
  create_widget_definition();
  const std::size_t tree_depth = test_api::max_json_depth - 2;
  const auto other_tree = [&] {
    json::value tree = chain(tree_depth);
    innermost(tree)["t"] = "u";
    return tree;
  };
  struct Case {
    const char* what;
    std::string name;
    std::function<void(json::object& spec)> edit;       // on the page
    std::function<void(json::object& spec)> meanwhile;  // on the cluster, after the page showed it
    std::function<bool(json::value& spec)> saved;
  };
  const Case cases[] = {
      {"a text at the innermost level changed", "innermost",
       [](json::object& spec) { innermost(spec.at("tree"))["s"] = "w"; }, nullptr,
       [](json::value& spec) { return innermost(spec.as_object().at("tree")).at("s") == "w"; }},
      {"the whole map deleted", "deleted", [](json::object& spec) { spec.erase("tree"); }, nullptr,
       [](json::value& spec) { return !spec.as_object().contains("tree"); }},
      {"a map written whole where the cluster wrote it too", "merged",
       [&](json::object& spec) { spec["copy"] = chain(tree_depth); },
       [&](json::object& spec) { spec["copy"] = other_tree(); },
       [](json::value& spec) {
         const json::object& level = innermost(spec.as_object().at("copy"));
         return level.contains("s") && level.contains("t");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json::object widget{{"apiVersion", "example.com/v1"},
                        {"kind", "Widget"},
                        {"metadata", {{"name", c.name}, {"namespace", "shop"}}},
                        {"spec", {{"size", 1}, {"tree", chain(tree_depth)}}}};
    server_->create(json::serialize(widget));
    const EntityType target = EntityType::CustomResourceDefinitionEntity{"", c.name, "shop", "v1", "example.com",
                                                                         "Widget", false, "widgets"};
    const auto yaml = yaml_page(target);
    ASSERT_TRUE(yaml.has_value());
    const auto shown = kube::yaml::to_json(*yaml);
    ASSERT_TRUE(shown.has_value()) << shown.error().message;
    json::value page = test_api::parse_stored(*shown);
    c.edit(page.at("spec").as_object());
    const auto edited = kube::Object::parse(json::serialize(page));
    ASSERT_TRUE(edited.has_value()) << edited.error().message;
    const auto text = kube::yaml::write(edited->value(), kube::yaml::Form::CustomResource);
    ASSERT_TRUE(text.has_value());
    if (c.meanwhile) {
      c.meanwhile(widget.at("spec").as_object());
      server_->upsert(json::serialize(widget));
    }

    EXPECT_EQ(result_text(save(target, *yaml, *text).result), "Done");
    const auto stored = server_->get("/apis/example.com/v1/namespaces/shop/widgets/" + c.name);
    ASSERT_TRUE(stored.has_value());
    json::value saved = test_api::parse_stored(*stored);
    EXPECT_TRUE(c.saved(saved.at("spec")));
  }
}

// The saves above, in a process started with the stack limit of `ulimit -s unlimited`: glibc then
// gives new threads a stack of 2 MiB, less than the walks of the deepest saves need.
TEST(DeepObjectsStackTest, DeepSavesWorkWhenTheStackLimitIsUnlimited) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY) GTEST_SKIP() << "the hard stack limit is not unlimited here";
  limit.rlim_cur = RLIM_INFINITY;
  const std::string filter = "--gtest_filter=DeepObjectsTest.*";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec: the test process runs other threads.
    if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(125);
    char* const argv[] = {const_cast<char*>("operations_tests"), const_cast<char*>(filter.c_str()), nullptr};
    execv("/proc/self/exe", argv);
    _exit(126);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace operations_tests
