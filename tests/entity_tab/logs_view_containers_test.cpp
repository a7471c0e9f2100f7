// The Logs page of a pod that lists hundreds of containers: its menu offers every one of them,
// and the page follows a bounded number at once, never one stream per container of the pod.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QMenu>
#include <QPlainTextEdit>

#include "app/controls/path/menu_item.h"
#include "app/controls/path/path.h"
#include "app/controls/style.h"
#include "app/panels/entity/logs_view.h"
#include "live_backend.h"
#include "ui/ui_actions.h"

namespace {

using panels::entity::LogsTarget;
using panels::entity::LogsView;

class LogsViewContainersTest : public entity_tab_test::LiveBackend {};

TEST_F(LogsViewContainersTest, ManyContainersOfferAndFollowABoundedNumber) {
  constexpr std::size_t COUNT = 300;
  constexpr auto BOUND = LogsView::MAX_CONTAINERS;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < COUNT; ++i) names.push_back(fmt::format("c{:03}", i));
  create(entity_tab_test::pod_json("wide", names));
  server_->append_log("shop", "wide", names[BOUND - 1], "last followed");

  LogsView view(controls::style::Style::dark(), LogsTarget{"wide", "shop", names}, background_);
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(ui_test::wait_until([&] { return view.text_view().toPlainText().contains(QStringLiteral("last followed")); },
                                  10000));
  EXPECT_EQ(requests("GET", "/api/v1/namespaces/shop/pods/wide/log"), BOUND);

  auto* selector = dynamic_cast<controls::path::Path*>(&view.selector());
  ASSERT_NE(selector, nullptr);
  const auto actions = selector->menu()->actions();
  ASSERT_EQ(static_cast<std::size_t>(actions.size()), COUNT);
  std::size_t checked = 0;
  for (auto* action : actions) checked += dynamic_cast<controls::path::MenuItem&>(*action).state() ? 1 : 0;
  EXPECT_EQ(checked, BOUND);

  // The last container is reachable: ticking it follows it, and the last followed before makes room.
  auto& last = dynamic_cast<controls::path::MenuItem&>(*actions.back());
  server_->append_log("shop", "wide", names.back(), "the last container");
  last.click();
  ASSERT_TRUE(ui_test::wait_until(
      [&] { return view.text_view().toPlainText().contains(QStringLiteral("the last container")); }, 10000));
  EXPECT_TRUE(last.state());
  EXPECT_FALSE(dynamic_cast<controls::path::MenuItem&>(*actions[BOUND - 1]).state());
  EXPECT_TRUE(dynamic_cast<controls::path::MenuItem&>(*actions.front()).state());
  EXPECT_EQ(requests("GET", "/api/v1/namespaces/shop/pods/wide/log"), 2 * BOUND);
}

}  // namespace
