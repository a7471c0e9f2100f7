// The Logs page of a pod that lists hundreds of containers: its menu offers a bounded number of
// them and says how many more there are, and the page opens one stream for each container it
// offers, never one per container of the pod.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QMenu>
#include <QPlainTextEdit>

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
  ASSERT_EQ(static_cast<std::size_t>(actions.size()), BOUND + 1);
  EXPECT_EQ(actions.front()->data().toString(), QStringLiteral("c000"));
  EXPECT_FALSE(actions.back()->isEnabled());
  EXPECT_TRUE(actions.back()->text().startsWith(QStringLiteral("… and "))) << actions.back()->text().toStdString();
  EXPECT_TRUE(actions.back()->text().contains(QStringLiteral("284"))) << actions.back()->text().toStdString();
}

}  // namespace
