// Before any Qt header: Qt's keyword macros clash with names in the row model.
#include "application/running_background.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QBoxLayout>
#include <QPointer>

#include "api_server/api_server.h"
#include "app/elements/detail/to_detail.h"
#include "app/elements/detail_tables/details_dynamic_table.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "ui/ui_actions.h"

namespace {

using ET = entity::EntityType;
using elements::detail_tables::DetailsDynamicTable;

std::string pod_json(const std::string& name, const std::string& app) {
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"shop","labels":{{"app":"{}"}}}},)"
      R"("spec":{{"nodeName":"node-1","containers":[{{"name":"app","image":"nginx"}}]}},"status":{{"phase":"Running"}}}})",
      name, app);
}

class LiveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    common::install_main_thread(std::make_shared<app::QtMainThread>());
    server_ = test_api::ApiServer::start();
    server_->create(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})");
    server_->create(pod_json("shop-1", "shop"));
    server_->create(pod_json("other-1", "other"));
    background_ = app_test::start_background(*server_);
    ASSERT_TRUE(background_);
  }
  void TearDown() override {
    background_.reset();
    ui_test::wait(20);
  }

  // The page of a Service selecting app=shop, stacked in a shown window.
  std::unique_ptr<QWidget> service_page(elements::common::reloader::ElementList& list) {
    const entity::PodSelector selector =
        entity::LabelSelector{std::map<std::string, std::string>{{"app", "shop"}}, std::nullopt};
    list = elements::detail::ToDetail::to_detail(ET::Service{"uid", "shop", "shop", selector}, "shop",
                                                 controls::style::Style::dark(), background_, nullptr);
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    for (const auto& element : list) layout->addWidget(element.view());
    page->resize(800, 900);
    page->show();
    return page;
  }

  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
};

int rows(DetailsDynamicTable& table) { return table.table().table_model().rowCount(); }

TEST_F(LiveTable, FollowsItsRowsWhileOpenAndNothingAfterStop) {
  elements::common::reloader::ElementList list;
  auto page = service_page(list);
  auto* table = dynamic_cast<DetailsDynamicTable*>(list.back().view());
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->following());
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*table) == 1; }));

  // The page's own object never changes; the table still follows its pods.
  server_->create(pod_json("shop-2", "shop"));
  server_->create(pod_json("other-2", "other"));
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*table) == 2; }));
  ASSERT_GE(server_->open_watches(), 1);

  // Closing the page takes the handler off: the registry forgets the row set, its watch stops
  // and later pods no longer reach the table.
  elements::common::reloader::stop_all(list);
  EXPECT_FALSE(table->following());
  EXPECT_TRUE(ui_test::wait_until([&] { return server_->open_watches() == 0; }));
  server_->create(pod_json("shop-3", "shop"));
  // A page opened now shows the new pod: by then a table still following would show it too.
  elements::common::reloader::ElementList later_list;
  auto later = service_page(later_list);
  auto* later_table = dynamic_cast<DetailsDynamicTable*>(later_list.back().view());
  ASSERT_NE(later_table, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*later_table) == 3; }));
  EXPECT_EQ(rows(*table), 2);
  elements::common::reloader::stop_all(list);  // a second stop does nothing
}

TEST_F(LiveTable, TwoPagesShareRowsAndClosingOneKeepsTheOtherLive) {
  elements::common::reloader::ElementList first_list, second_list;
  auto first = service_page(first_list);
  auto second = service_page(second_list);
  auto* kept = dynamic_cast<DetailsDynamicTable*>(second_list.back().view());
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*kept) == 1; }));

  elements::common::reloader::stop_all(first_list);
  first_list.clear();
  first.reset();
  server_->create(pod_json("shop-2", "shop"));
  EXPECT_TRUE(ui_test::wait_until([&] { return rows(*kept) == 2; }));
  EXPECT_GE(server_->open_watches(), 1);
}

TEST_F(LiveTable, APageClosedWhileRowsArriveLeavesNoHandler) {
  elements::common::reloader::ElementList list;
  auto page = service_page(list);
  auto* table = dynamic_cast<DetailsDynamicTable*>(list.back().view());
  ASSERT_TRUE(ui_test::wait_until([&] { return rows(*table) == 1; }));
  for (int i = 0; i < 20; ++i) server_->create(pod_json(fmt::format("burst-{}", i), "shop"));
  ui_test::wait(5);
  // Released without stop (a page torn down in a hurry): the table's own release drops the handler.
  list.clear();
  page.reset();
  for (int i = 20; i < 40; ++i) server_->create(pod_json(fmt::format("burst-{}", i), "shop"));
  EXPECT_TRUE(ui_test::wait_until([&] { return server_->open_watches() == 0; }));
  // Whatever the stopped watch posted comes now, to no table.
  EXPECT_TRUE(ui_test::wait_for_posted());
}

}  // namespace
