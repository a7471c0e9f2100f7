// The crumbs of a detail tab's path bar under a cloud provider's long context name: the context
// gives way (cut with "…", whole in its tooltip) and the namespace and object keep their titles.

#include <gtest/gtest.h>

#include <algorithm>

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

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

// A narrow panel (three side by side): the Detail and Save buttons keep their text. The empty room
// goes first, then the breadcrumb, which scrolls; only a panel narrower than the buttons
// themselves cuts the bar off at its right end, and never cuts a button down.
TEST(PathBarCrumbs, InANarrowPanelTheButtonsKeepTheirTextAndTheBreadcrumbScrolls) {
  const context::Context context{"production-cluster", "cluster", "user", "/nowhere/config"};
  struct Case {
    const char* name;
    int extra;  // the panel's width beyond what the bar's controls need without the breadcrumb
    bool crumbs_whole;
  };
  const Case cases[] = {
      {"wide", 900, true},
      {"the breadcrumb gives way", 60, false},
      {"no room for the breadcrumb", 0, false},
      {"narrower than the buttons", -80, false},
  };
  for (const bool back : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (back ? ", with Back" : ""));
      QWidget panel;
      // A panel of the split view has a fixed minimum width of its own, far below the bar's.
      panel.setMinimumWidth(100);
      auto* column = new QVBoxLayout(&panel);
      column->setContentsMargins(0, 0, 0, 0);
      auto* path = new EntityViewPath(controls::style::Style::dark(),
                                      EntityType::Deployment{"", "checkout-api", "payments", {}}, context);
      column->addWidget(path);
      column->addStretch(1);
      path->set_state(panels::entity::EntityViewState::Source);
      path->back_button().setVisible(back);
      panel.resize(400, 200);
      panel.show();
      // The column gives the bar the panel's width, or the least its controls need.
      const auto laid_out = [&] {
        return path->width() == std::max(panel.width(), path->layout()->minimumSize().width());
      };
      ASSERT_TRUE(ui_test::wait_until(laid_out)) << "the bar takes its place";
      // What the controls need besides the breadcrumb.
      const int needed = path->layout()->minimumSize().width();
      panel.resize(needed + c.extra, 200);
      ASSERT_TRUE(ui_test::wait_until(laid_out)) << "the bar takes the panel's new width";
      for (QPushButton* button : {&path->detail_button(), &path->save_button()}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GT(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(button->text()));
      }
      EXPECT_GE(path->width(), needed);
      auto* scroll = qobject_cast<QScrollArea*>(path->crumbs().front()->parentWidget()->parentWidget()->parentWidget());
      ASSERT_NE(scroll, nullptr);
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum() == 0, c.crumbs_whole) << scroll->width();
      // All the room the buttons leave goes to the breadcrumb.
      if (!c.crumbs_whole) {
        EXPECT_EQ(scroll->width(), std::max(c.extra, 0));
      }
      // The buttons sit after the breadcrumb, not over it.
      EXPECT_GE(path->detail_button().x(), scroll->geometry().right());
    }
  }
}

}  // namespace
