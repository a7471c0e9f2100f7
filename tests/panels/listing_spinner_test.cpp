// A list tab's spinner under every order of the two that decide it: the rows' handler hearing a
// listing's events on the worker, and the tab reading whether the rows were listed once its handler
// is registered. The listing may end (or another begin) between the tab's reading and its use.

#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

#include "app/panels/listing_spinner.h"
#include "kube/object.h"

namespace {

using row_set::HandleEvent;

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};

entity::Entity a_pod() {
  auto object = kube::Object::parse(
      R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"shop","uid":"u-1"},)"
      R"("spec":{"containers":[{"name":"app"}]},"status":{"phase":"Running"}})");
  EXPECT_TRUE(object.has_value());
  auto converted = PODS.convert(object->value());
  EXPECT_TRUE(converted.has_value());
  return std::move(*converted);
}

// The tab reads listed() (its value given), and uses it later (Settle).
struct Read {
  bool listed;
};
struct Settle {};
using Step = std::variant<Read, HandleEvent, Settle>;

TEST(ListingSpinner, NoOrderOfTheHandlerAndTheTabLeavesItWrong) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool spinning;
  };
  const HandleEvent begun = HandleEvent::InitStart{PODS};
  const HandleEvent object = HandleEvent::InitApply{a_pod()};
  const HandleEvent done = HandleEvent::InitDone{PODS};
  const Case cases[] = {
      {"the listing ends between the tab's reading and its use", {Read{false}, done, Settle{}}, false},
      {"the listing ends before the tab reads", {done, Read{true}, Settle{}}, false},
      {"the listing ends after the tab settled", {Read{false}, Settle{}, object, done}, false},
      {"the listing runs on after the tab settled", {Read{false}, Settle{}, begun, object}, true},
      {"a listing begins between the tab's reading of listed rows and its use", {Read{true}, object, Settle{}}, true},
      {"that listing ends", {Read{true}, object, Settle{}, done}, false},
      {"rows listed long before", {Read{true}, Settle{}}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    panels::ListingSpinner spinner;
    bool read = false;
    for (const auto& step : test.steps) {
      if (const auto* reading = std::get_if<Read>(&step)) read = reading->listed;
      if (const auto* event = std::get_if<HandleEvent>(&step)) spinner.hear(*event);
      if (std::holds_alternative<Settle>(step)) spinner.settle(read);
    }
    EXPECT_EQ(spinner.spinning(), test.spinning);
  }
}

// The handler asks the tab to show the spinner anew only when the event changed it.
TEST(ListingSpinner, TheHandlerPostsOnlyChanges) {
  panels::ListingSpinner spinner;
  spinner.settle(false);
  EXPECT_FALSE(spinner.hear(HandleEvent::InitApply{a_pod()}));
  EXPECT_FALSE(spinner.hear(HandleEvent::Ignored{}));
  EXPECT_TRUE(spinner.hear(HandleEvent::InitDone{PODS}));
  EXPECT_FALSE(spinner.hear(HandleEvent::Refresh{}));
  EXPECT_FALSE(spinner.hear(HandleEvent::Apply{a_pod()}));
  EXPECT_TRUE(spinner.hear(HandleEvent::InitApply{a_pod()}));
}

}  // namespace
