// The crumbs of a detail tab's path bar under a cloud provider's long context name: the context
// gives way (cut with "…", whole in its tooltip) and the namespace and object keep their titles.

#include <gtest/gtest.h>

#include <algorithm>

#include <QMenu>

#include "app/controls/path/path.h"
#include "app/controls/style.h"
#include "app/panels/entity/entity_view_path.h"
#include "ui/ui_actions.h"

namespace {

using entity::EntityType;
using panels::entity::EntityViewPath;

TEST(PathBarCrumbs, ALongContextNameGivesWayToTheNamespaceAndTheObject) {
  const std::string name = "gke_acme-payments-production-4711_europe-west1-b_payments-primary-cluster-2026-blue";
  const context::Context context{name, "cluster", "user", "/nowhere/config"};
  for (const int width : {1400, 900}) {
    SCOPED_TRACE(width);
    EntityViewPath path(controls::style::Style::dark(), EntityType::Deployment{"", "checkout-api", "payments", {}},
                        context);
    path.resize(width, EntityViewPath::HEIGHT);
    path.show();
    const auto crumbs = path.crumbs();
    ASSERT_EQ(crumbs.size(), 3);
    ASSERT_TRUE(ui_test::wait_until([&] {
      return std::all_of(crumbs.begin() + 1, crumbs.end(), [](QWidget* crumb) {
        return crumb->width() >= crumb->sizeHint().width();
      });
    })) << "the bar gives the namespace and the object their width";
    for (int i = 1; i < 3; ++i) {
      auto* crumb = dynamic_cast<controls::path::Path*>(crumbs[i]);
      SCOPED_TRACE(crumb->title().toStdString());
      EXPECT_GE(crumb->width(), crumb->sizeHint().width());
      EXPECT_TRUE(crumb->toolTip().isEmpty());
    }
    auto* first = dynamic_cast<controls::path::Path*>(crumbs[0]);
    EXPECT_LE(first->sizeHint().width(), controls::path::Path::MAX_TITLE_WIDTH + 40);
    EXPECT_TRUE(first->toolTip().contains(QString::fromStdString(name))) << first->toolTip().toStdString();
  }
}

}  // namespace
