// The table of the demo cluster's pods, for the gallery: states, ratios, links, containers, warnings,
// a selected row and the sort chevron.

#include <gtest/gtest.h>

#include <QHeaderView>

#include "api_server/api_server.h"
#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "kube/object.h"
#include "ui/pictures.h"
#include "ui/ui_actions.h"

namespace {

using entity::EntityType;

// Fills a table's rows from the sample cluster's pod and pod metric listings, shows the table
// dark, sorted and with a row selected, and saves a picture of it for the gallery. Each JSON
// object is parsed, converted by the given kind and applied to the rows; objects the kind does not
// convert are skipped without a failure.
void push_all(row_set::RowSet& rows, const EntityType& kind, const std::vector<std::string>& objects) {
  for (const auto& json : objects) {
    const auto object = kube::Object::parse(json);
    // A failed ASSERT returns only from this helper, so the test goes on; the row count check
    // below still catches rows left empty.
    ASSERT_TRUE(object.has_value());
    if (auto converted = kind.convert(object->value())) rows.handle(row_set::HandleEvent::Apply{*converted});
  }
}

TEST(TableGallery, DemoClusterPods) {
  test_api::ServerOptions options;
  options.sample_cluster = true;
  auto server = test_api::ApiServer::start(options);
  const EntityType kind = EntityType::PodListWithMetrics{};
  row_set::RowSet rows(kind);
  push_all(rows, kind, server->list("/api/v1/pods"));
  // The metrics are converted as PodListMetric but applied to the same rows as the pods.
  push_all(rows, EntityType::PodListMetric{}, server->list("/apis/metrics.k8s.io/v1beta1/pods"));
  ASSERT_GT(rows.lock_rows()->size(), 10U);

  controls::table::Table table(controls::style::Style::dark(), rows);
  table.resize(1180, 560);
  table.show();
  table.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  table.selectRow(3);
  // Runs events briefly so the selection and layout are drawn before the picture is taken.
  ui_test::wait(20);
  EXPECT_TRUE(ui_test::save_picture(table, ui_test::PictureFolder::Gallery, QStringLiteral("table.png")));
}

}  // namespace
