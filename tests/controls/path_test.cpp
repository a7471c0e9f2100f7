#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>

#include <vector>

#include "app/controls/path/menu_item.h"
#include "app/controls/path/path.h"
#include "app/controls/symbols.h"
#include "ui/ui_actions.h"

namespace {

using namespace controls::path;
using controls::style::Style;

// Outside names as a cluster may give them: a '&' and one that looks like markup.
const QStringList TITLES = {"default", "R&D", "<b>kube-system</b>"};

struct Fixture {
  explicit Fixture(SelectionMode mode) {
    set_selection_mode(*menu, mode);
    const QIcon image = controls::symbols::symbol_image(controls::symbols::SymbolName::CircleFill);
    for (const QString& title : TITLES) {
      items.push_back(new MenuItem(Style::dark(), title, image, menu));
      menu->addAction(items.back());
    }
  }
  QMenu* menu = new QMenu;
  std::vector<MenuItem*> items;
  Path path{Style::dark(), menu, false};
};

TEST(PathMenu, TitlesAreKeptExactlyAndShownAsPlainText) {
  Fixture f(SelectionMode::SelectAny);
  EXPECT_EQ(f.items[1]->title(), "R&D");
  EXPECT_EQ(f.items[1]->data().toString(), "R&D");
  EXPECT_EQ(f.items[1]->text(), "R&&D");
  EXPECT_EQ(f.path.title(), "None");
  f.items[2]->set_state(true);
  EXPECT_EQ(f.path.title(), "<b>kube-system</b>");
}

TEST(PathMenu, MultipleChoiceReportsEveryCheckedTitleAndKeepsTheLastOne) {
  Fixture f(SelectionMode::SelectAny);
  f.path.show();
  f.menu->popup(QPoint(0, 0));
  QList<QStringList> reports;
  for (MenuItem* item : f.items) {
    QObject::connect(item, &MenuItem::titles_chosen, [&](const QStringList& titles) { reports.push_back(titles); });
  }
  const int narrow = f.path.sizeHint().width();

  ui_test::click(f.items[1]->row());
  ui_test::click(f.items[2]->row());
  ui_test::click(f.items[0]->row());
  EXPECT_TRUE(f.menu->isVisible());
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports[0], QStringList({"R&D"}));
  EXPECT_EQ(reports[1], QStringList({"R&D", "<b>kube-system</b>"}));
  EXPECT_EQ(reports[2], TITLES);
  EXPECT_EQ(f.path.title(), "default (+2)");
  EXPECT_GT(f.path.sizeHint().width(), narrow);

  ui_test::click(f.items[0]->row());
  ui_test::click(f.items[1]->row());
  EXPECT_EQ(reports.back(), QStringList({"<b>kube-system</b>"}));
  const qsizetype before = reports.size();
  ui_test::click(f.items[2]->row());  // the only checked item stays checked, nothing is sent
  EXPECT_EQ(reports.size(), before);
  EXPECT_TRUE(f.items[2]->state());
}

TEST(PathMenu, SingleChoiceClosesAndTriggersEvenTheCheckedItem) {
  Fixture f(SelectionMode::SelectOne);
  f.items[1]->set_state(true);
  f.path.show();
  QSignalSpy triggered(f.items[1], &QAction::triggered);
  QStringList chosen;
  QObject::connect(f.menu, &QMenu::triggered,
                   [&](QAction* action) { chosen.push_back(qobject_cast<MenuItem*>(action)->title()); });
  f.menu->popup(QPoint(0, 0));
  ui_test::click(f.items[1]->row());
  EXPECT_FALSE(f.menu->isVisible());
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_EQ(chosen, QStringList({"R&D"}));
  EXPECT_EQ(f.path.title(), "R&D");
  // Triggering does not turn the tick that assistive tools read.
  EXPECT_TRUE(f.items[1]->isChecked());
}

TEST(Path, AssistiveToolsSeeAMenuButtonNamedByItsTitleWithItsMenuAndTicks) {
  Fixture f(SelectionMode::SelectAny);
  QAccessibleInterface* path = QAccessible::queryAccessibleInterface(&f.path);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->role(), QAccessible::ButtonMenu);
  EXPECT_EQ(path->text(QAccessible::Name), "None");
  f.items[0]->set_state(true);
  f.items[2]->set_state(true);
  EXPECT_EQ(path->text(QAccessible::Name), "default (+1)");

  // The pop-up menu is no child of the window: the selector leads to it.
  ASSERT_EQ(path->childCount(), 1);
  QAccessibleInterface* menu = path->child(0);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->object(), f.menu);
  EXPECT_EQ(path->indexOfChild(menu), 0);
  ASSERT_EQ(menu->childCount(), TITLES.size());
  for (int i = 0; i < menu->childCount(); ++i) {
    SCOPED_TRACE(TITLES[i].toStdString());
    EXPECT_EQ(menu->child(i)->text(QAccessible::Name), TITLES[i]);
    EXPECT_EQ(menu->child(i)->state().checked, f.items[static_cast<std::size_t>(i)]->state());
  }
}

TEST(Path, HoverHighlightsAndPressOpensTheMenu) {
  Fixture f(SelectionMode::SelectAny);
  f.path.resize(f.path.sizeHint());
  f.path.show();
  ui_test::hover(&f.path);
  EXPECT_TRUE(f.path.highlighted());
  ui_test::leave(&f.path);
  EXPECT_FALSE(f.path.highlighted());
  ui_test::click(&f.path);
  EXPECT_TRUE(f.menu->isVisible());
  f.menu->hide();
}

}  // namespace
