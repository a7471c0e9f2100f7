#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/elements/tiles/label_selector_text.h"
#include "tile_fixtures.h"

namespace {

TEST(LabelSelectorText, EveryForm) {
  struct Case {
    const char* name;
    const char* selector;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty", R"({})", {}},
      {"empty map and list", R"({"matchLabels":{},"matchExpressions":[]})", {}},
      {"labels in key order", R"({"matchLabels":{"tier":"front","app":"web"}})", {"Labels: app=web tier=front"}},
      {"keys in byte order", R"({"matchLabels":{"b":"1","B":"2","a.b/c":"3"}})", {"Labels: B=2 a.b/c=3 b=1"}},
      {"In", R"({"matchExpressions":[{"key":"env","operator":"In","values":["prod","staging"]}]})",
       {"Match Expressions: env In (prod, staging)"}},
      {"NotIn", R"({"matchExpressions":[{"key":"tier","operator":"NotIn","values":["a","b"]}]})",
       {"Match Expressions: tier NotIn (a, b)"}},
      {"Exists without values", R"({"matchExpressions":[{"key":"gpu","operator":"Exists"}]})",
       {"Match Expressions: gpu Exists ()"}},
      {"DoesNotExist, expressions in their order",
       R"({"matchExpressions":[{"key":"z","operator":"DoesNotExist"},{"key":"a","operator":"In","values":["1"]}]})",
       {"Match Expressions: z DoesNotExist () a In (1)"}},
      {"both, on two lines",
       R"({"matchLabels":{"app":"web"},"matchExpressions":[{"key":"env","operator":"NotIn","values":["dev"]}]})",
       {"Labels: app=web", "Match Expressions: env NotIn (dev)"}},
      {"values that are no texts are left out",
       R"({"matchLabels":{"app":1,"tier":"front"},"matchExpressions":[{"key":"env","operator":"In","values":[1,"a",null]}]})",
       {"Labels: tier=front", "Match Expressions: env In (a)"}},
      {"text that looks like markup stays text", R"({"matchLabels":{"<b>x</b>":"&amp;"}})",
       {"Labels: <b>x</b>=&amp;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The selector views the texts of its object, which must outlive it.
    const auto object = tiles_test::object(c.selector);
    const auto selector = kube::label_selector(object.value());
    ASSERT_TRUE(selector.has_value());
    EXPECT_EQ(elements::tiles::text_from_label_selector(*selector), c.lines);
  }
}

}  // namespace
