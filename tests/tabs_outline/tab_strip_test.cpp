// The tab strip: selection marks, the owner's calls, the moves of a drop, and what a screen
// reader meets of it.

#include <gtest/gtest.h>

#include <boost/uuid/random_generator.hpp>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QMimeData>
#include <QPixmap>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/controls/tabs/close_button.h"
#include "app/controls/tabs/tab.h"
#include "app/controls/tabs/tab_collection.h"
#include "app/controls/tabs/tab_drag.h"
#include "app/controls/tabs/tab_owner.h"
#include "app/symbols/embedded_image.h"
#include "background/entity/entity_type.h"
#include "ui/pictures.h"
#include "ui/told_changes.h"
#include "ui/ui_actions.h"

namespace {

using boost::uuids::uuid;
using controls::tabs::Tab;
using controls::tabs::TabCollection;
using controls::tabs::TabEntity;
using entity::EntityType;

// A tab's open object carrying only a name, so add_entity can report which tab's object arrived.
struct OpenObject : TabEntity {
  explicit OpenObject(std::string name) : name(std::move(name)) {}
  std::string name;
};

// A panel as the strip sees it: it records every call as text, with tab letters for ids.
class FakeOwner : public QObject, public controls::tabs::TabOwner {
 public:
  // letters_ is a reference to the fixture's map, so tabs made after the owner still resolve; an
  // id missing from it makes map::at throw.
  FakeOwner(std::string name, const std::map<uuid, char>& letters) : name_(std::move(name)), letters_(letters) {}

  void select_tab(const uuid& id) override {
    // on_select runs before the call is recorded, which lets a test look at the strip at the
    // moment the owner is told.
    if (on_select) on_select();
    calls.push_back(name_ + ".select " + letter(id));
  }
  void close_tab(const uuid& id) override { calls.push_back(name_ + ".close " + letter(id)); }
  std::shared_ptr<TabEntity> steal_entity(const uuid& id) override {
    calls.push_back(name_ + ".steal " + letter(id));
    // The stolen object is named by the tab's letter, so the destination owner's "add" line shows
    // which tab moved.
    return std::make_shared<OpenObject>(letter(id));
  }
  void add_entity(std::shared_ptr<TabEntity> entity) override {
    const auto* object = dynamic_cast<OpenObject*>(entity.get());
    // Anything that is not an OpenObject is recorded as "add ?".
    calls.push_back(name_ + ".add " + (object ? object->name : std::string("?")));
  }

  std::vector<std::string> calls;
  std::function<void()> on_select;

 private:
  std::string letter(const uuid& id) const { return std::string(1, letters_.at(id)); }
  std::string name_;
  const std::map<uuid, char>& letters_;
};

const controls::style::Style& style() {
  // A function-local static: one dark style is built on first use and lives to the program's end,
  // past every strip that uses it.
  static const auto dark = controls::style::Style::dark();
  return dark;
}

// Strips in windows, tabs named by one letter.
class TabStrips : public ::testing::Test {
 protected:
  // A strip of its own window (a new one unless `window` is given), holding tabs `letters`.
  TabCollection& strip(FakeOwner& owner, const std::string& letters, QWidget* window = nullptr) {
    // windows_ owns the windows. The strip is made with the window as parent, so Qt deletes it
    // with the window.
    if (!window) {
      windows_.push_back(std::make_unique<QWidget>());
      window = windows_.back().get();
      window->setLayout(new QVBoxLayout);
    }
    auto* made = new TabCollection(&owner, style(), window);
    window->layout()->addWidget(made);
    // Every tab is a pod tab titled "Pods", so only the letters tell them apart.
    for (const char letter : letters) made->add_tab(make_tab(letter, EntityType::PodListWithMetrics{}, "Pods"));
    // Calls made while filling the strip are cleared, so tests see only the calls their own steps
    // cause.
    owner.calls.clear();
    return *made;
  }

  std::unique_ptr<Tab> make_tab(char letter, const EntityType& kind, const QString& title) {
    // Each tab gets a random id mapped to its letter; two tabs may share a letter, but their ids
    // differ.
    const uuid id = boost::uuids::random_generator()();
    letters_[id] = letter;
    return std::make_unique<Tab>(id, title, app::symbols::image_icon(kind.icon()), QColor(255, 0, 0));
  }

  // The strip's tabs as letters, the selected one in brackets: "X[Y]Z".
  std::string shown(const TabCollection& strip) const {
    std::string text;
    for (std::size_t i = 0; i < strip.count(); ++i) {
      const Tab* tab = strip.tab_at(i);
      const char letter = letters_.at(tab->id());
      // For tabs X, Y and Z with Z selected this yields "XY[Z]".
      text += tab->is_selected() ? std::string{'[', letter, ']'} : std::string(1, letter);
    }
    return text;
  }

  QWidget* window(std::size_t index) { return windows_.at(index).get(); }

  std::map<uuid, char> letters_;
  // letters_ is declared before the owners that hold a reference to it, so it is built first.
  // windows_ comes last, so the windows and their strips are destroyed before the owners they
  // call.
  FakeOwner a_{"a", letters_};
  FakeOwner b_{"b", letters_};
  std::vector<std::unique_ptr<QWidget>> windows_;
};

TEST_F(TabStrips, AddingSelectsTheNewTabAndDeletingPicksNoNeighbour) {
  auto& tabs = strip(a_, "XYZ");
  // Each added tab becomes selected, so after X, Y and Z it is the last one, Z.
  EXPECT_EQ(shown(tabs), "XY[Z]");
  ASSERT_TRUE(tabs.selected_tab());
  EXPECT_EQ(*tabs.selected_tab(), tabs.tab_at(2)->id());

  tabs.select_tab(tabs.tab_at(0)->id());
  EXPECT_EQ(shown(tabs), "[X]YZ");

  // An id the strip does not hold changes nothing.
  tabs.delete_tab(boost::uuids::random_generator()());
  EXPECT_EQ(shown(tabs), "[X]YZ");
  // Deleting the selected tab leaves no tab selected and tells the owner nothing.
  tabs.delete_tab(tabs.tab_at(0)->id());
  EXPECT_EQ(shown(tabs), "YZ");
  EXPECT_FALSE(tabs.selected_tab());
  EXPECT_TRUE(a_.calls.empty()) << "the owner decides what shows next";
}

TEST_F(TabStrips, ClickSelectsOnceAndCloseButtonAsksTheOwner) {
  auto& tabs = strip(a_, "XYZ");
  window(0)->resize(600, 40);
  window(0)->show();

  // The owner hears of the selection after the marks have changed.
  std::string marks_seen;
  a_.on_select = [&] { marks_seen = shown(tabs); };
  ui_test::click(tabs.tab_at(1), QPoint(40, 14));
  EXPECT_EQ(marks_seen, "X[Y]Z");
  EXPECT_EQ(a_.calls, (std::vector<std::string>{"a.select Y"}));

  // Pressing the selected tab again changes nothing.
  ui_test::click(tabs.tab_at(1), QPoint(40, 14));
  EXPECT_EQ(a_.calls.size(), 1u);

  // The close button tells the owner and neither selects nor removes the tab itself.
  auto* close = tabs.tab_at(0)->close_button();
  // The close button reports hovered once the pointer enters, and the check after leaving shows
  // the state clears.
  ui_test::hover(close);
  EXPECT_TRUE(close->hovered());
  ui_test::click(close);
  EXPECT_EQ(a_.calls.back(), "a.close X");
  EXPECT_EQ(shown(tabs), "X[Y]Z");
  ui_test::leave(close);
  EXPECT_FALSE(close->hovered());
}

// The selected tab stays in sight of the strip: after a selection, a narrower window and tabs
// added before it.
TEST_F(TabStrips, TheSelectedTabStaysInView) {
  struct Case {
    const char* name;
    std::function<void(TabCollection&, QWidget& holder)> act;
    char selected;
    int strip_width;
  };
  // Each case starts from a fresh strip of twelve tabs, A to L, five tab widths wide with no
  // margins, and ends with the named tab selected.
  const Case cases[] = {
      {"the first selected after the strip scrolled to its end, as a panel's does on adding",
       [](TabCollection& tabs, QWidget&) {
         // Scrolled to its end, the strip shows its last tabs; selecting A must bring it back into
         // view.
         tabs.scroll_to_end();
         tabs.select_tab(tabs.tab_at(0)->id());
       },
       'A', 5 * Tab::WIDTH},
      {"the last selected, then the strip narrowed",
       [](TabCollection& tabs, QWidget& holder) {
         tabs.select_tab(tabs.tab_at(0)->id());
         // L, selected last, must still be in sight once the strip is narrowed to two tabs.
         tabs.select_tab(tabs.tab_at(tabs.count() - 1)->id());
         holder.resize(2 * Tab::WIDTH, 60);
       },
       'L', 2 * Tab::WIDTH},
      {"the strip narrower than one tab",
       [](TabCollection&, QWidget& holder) { holder.resize(Tab::WIDTH / 2, 60); }, 'L',
       Tab::WIDTH / 2},
      {"tabs added before the selected one",
       [this](TabCollection& tabs, QWidget&) {
         tabs.select_tab(tabs.tab_at(0)->id());
         for (const char letter : {'X', 'Y', 'Z', 'W', 'V', 'U'}) {
           // Six tabs inserted at index 0 push A to index 6, beyond five tab widths, so the strip
           // must scroll to keep it shown.
           tabs.insert_tab(0, make_tab(letter, EntityType::PodListWithMetrics{}, "Pods"));
         }
       },
       'A', 5 * Tab::WIDTH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& tabs = strip(a_, "ABCDEFGHIJKL");
    // strip() has just made a new window, the last in windows_, and it holds this case's strip.
    QWidget* holder = window(windows_.size() - 1);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    holder->resize(5 * Tab::WIDTH, 60);
    holder->show();
    c.act(tabs, *holder);
    // The viewport width matches the window's width, which confirms that the margins are gone and
    // that the case's resize took effect.
    ASSERT_EQ(tabs.viewport()->width(), c.strip_width);
    const Tab* selected = nullptr;
    for (std::size_t i = 0; i < tabs.count(); ++i) {
      if (tabs.tab_at(i)->is_selected()) selected = tabs.tab_at(i);
    }
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(letters_.at(selected->id()), c.selected);
    const QRect in_strip(selected->mapTo(tabs.viewport(), QPoint()), selected->size());
    // When a whole tab fits, the selected tab lies fully inside the viewport; otherwise its left
    // edge sits at the viewport's start.
    if (c.strip_width >= Tab::WIDTH) {
      EXPECT_TRUE(tabs.viewport()->rect().contains(in_strip)) << in_strip.x() << " in " << c.strip_width;
    } else {
      EXPECT_EQ(in_strip.x(), 0) << "the tab's start shows";
    }
  }
}

TEST_F(TabStrips, DropMovesTabsAndTheirOpenObjects) {
  enum class Where { SameStrip, OtherPanel, OtherWindow };
  struct Case {
    const char* name;
    Where where;
    const char* source;
    const char* destination;  // for another strip
    std::size_t from;
    std::size_t at;
    bool moved;
    const char* source_after;
    const char* destination_after;
    std::vector<std::string> calls;
  };
  // `at` is a gap index counted before the move: 0 is before the first tab and count() after the
  // last. Moving X from 0 to gap 2 puts it between Y and Z, and moving Y to gap 1 or 2 leaves the
  // order alone. Gap 9 is taken as the end, and from index 3 of three tabs the drop is refused. A
  // moved tab becomes selected.
  const Case cases[] = {
      {"forward one gap", Where::SameStrip, "XYZ", "", 0, 2, true, "Y[X]Z", "", {}},
      {"to the end", Where::SameStrip, "XYZ", "", 0, 3, true, "YZ[X]", "", {}},
      {"last to the front", Where::SameStrip, "XYZ", "", 2, 0, true, "[Z]XY", "", {}},
      {"onto itself", Where::SameStrip, "XYZ", "", 1, 1, true, "X[Y]Z", "", {}},
      {"just after itself", Where::SameStrip, "XYZ", "", 1, 2, true, "X[Y]Z", "", {}},
      {"past the end is the end", Where::SameStrip, "XYZ", "", 0, 9, true, "YZ[X]", "", {}},
      {"no tab at the index", Where::SameStrip, "XYZ", "", 3, 0, false, "XY[Z]", "", {}},
      {"into another panel", Where::OtherPanel, "XYZ", "UV", 0, 1, true, "Y[Z]", "U[X]V",
       {"a.steal X", "b.add X"}},
      {"to the other strip's end", Where::OtherPanel, "XYZ", "UV", 2, 2, true, "XY", "UV[Z]",
       {"a.steal Z", "b.add Z"}},
      {"a panel's only tab", Where::OtherPanel, "X", "UV", 0, 0, true, "", "[X]UV", {"a.steal X", "b.add X"}},
      {"into an empty strip", Where::OtherPanel, "XY", "", 0, 0, true, "[Y]", "[X]", {"a.steal X", "b.add X"}},
      {"from another window", Where::OtherWindow, "XYZ", "UV", 0, 0, false, "XY[Z]", "U[V]", {}},
  };
  // Each case starts with no windows and empty call lists, then builds the source strip in window
  // 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows_.clear();
    a_.calls.clear();
    b_.calls.clear();
    auto& source = strip(a_, c.source);
    TabCollection* destination = &source;
    if (c.where != Where::SameStrip) {
      // Another panel means another owner's strip in the same window 0. Another window means a new
      // window, where drop_tab refuses and nothing changes.
      destination = &strip(b_, c.destination, c.where == Where::OtherPanel ? window(0) : nullptr);
    }
    // Traced for "into another panel": X leaves a's "XY[Z]", which becomes "Y[Z]", and b's "U[V]"
    // gets X at gap 1, selected, giving "U[X]V". The owners hear "a.steal X" and then "b.add X".
    EXPECT_EQ(controls::tabs::drop_tab(source, c.from, *destination, c.at), c.moved);
    EXPECT_EQ(shown(source), c.source_after);
    if (destination != &source) {
      EXPECT_EQ(shown(*destination), c.destination_after);
    }
    // a's calls come first and b's after, matching the steal-then-add order the cases expect.
    auto calls = a_.calls;
    calls.insert(calls.end(), b_.calls.begin(), b_.calls.end());
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(TabStrips, MovedTabClosesThroughItsNewOwner) {
  auto& source = strip(a_, "XY");
  auto& destination = strip(b_, "U", window(0));
  // X moves from a's strip to the end of b's strip, after U.
  ASSERT_TRUE(controls::tabs::drop_tab(source, 0, destination, 1));
  a_.calls.clear();
  b_.calls.clear();
  // Closing the moved tab asks b, its new owner, and not a.
  destination.tab_at(1)->close_tab();
  EXPECT_TRUE(a_.calls.empty());
  EXPECT_EQ(b_.calls, (std::vector<std::string>{"b.close X"}));
}

// The strip as a screen reader reads it: "title (close button's name)" for each tab in order,
// the selected one in brackets; every child a page tab whose parent is the strip.
std::string read_strip(TabCollection& strip) {
  // Each check returns a message naming the first thing wrong, so a failed comparison shows where
  // the accessible tree breaks.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
  if (list == nullptr) return "no interface";
  if (list->role() != QAccessible::PageTabList) return "not a list of page tabs";
  std::string text = list->text(QAccessible::Name).toStdString() + ":";
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* tab = list->child(i);
    if (tab == nullptr || tab->role() != QAccessible::PageTab) return text + " a child that is no page tab";
    // The child must report the strip as its parent and get its own index back, so the tree agrees
    // in both directions.
    if (tab->parent() != list || list->indexOfChild(tab) != i) return text + " a tab out of its place";
    const std::string title = tab->text(QAccessible::Name).toStdString();
    text += tab->state().selected ? " [" + title + "]" : " " + title;
    // A tab with anything other than exactly one child counts as lacking its close button.
    QAccessibleInterface* close = tab->childCount() == 1 ? tab->child(0) : nullptr;
    if (close == nullptr || close->role() != QAccessible::Button) return text + " without its close button";
    text += " (" + close->text(QAccessible::Name).toStdString() + ")";
  }
  return text;
}

// A screen reader meets the strip as a list of page tabs that follows selections and drops, and
// closes a tab through its named button.
TEST_F(TabStrips, AssistiveToolsReadTabsByTitleWithTheSelectedOne) {
  // Accessibility support is installed before any strip is built.
  controls::accessible::install();
  auto& tabs = strip(a_, "");
  tabs.add_tab(make_tab('X', EntityType::PodListWithMetrics{}, "Pods"));
  // A title with markup characters, expected back as the same plain text in every reading.
  tabs.add_tab(make_tab('Y', EntityType::ConfigMapList{}, "a & <b>b</b>"));
  // The other strip belongs to owner b in the same window, ready to take a tab later.
  auto& other = strip(b_, "U", window(0));
  window(0)->resize(600, 80);
  window(0)->show();
  EXPECT_EQ(read_strip(tabs), "Tabs: Pods (Close Pods) [a & <b>b</b>] (Close a & <b>b</b>)");

  {
    // Changes announced to assistive tools are collected while `told` lives. They are sorted
    // because only the pair is checked, not its order.
    ui_test::ToldChanges told;
    ui_test::click(tabs.tab_at(0), QPoint(40, 14));
    EXPECT_EQ(read_strip(tabs), "Tabs: [Pods] (Close Pods) a & <b>b</b> (Close a & <b>b</b>)");
    std::sort(told.changes.begin(), told.changes.end());
    EXPECT_EQ(told.changes, (std::vector<std::string>{"Pods selected", "a & <b>b</b> unselected"}));
  }

  QAccessibleInterface* close = QAccessible::queryAccessibleInterface(tabs.tab_at(1)->close_button());
  ASSERT_NE(close, nullptr);
  ASSERT_NE(close->actionInterface(), nullptr);
  // The press goes through the accessibility action interface, as a screen reader's would, and the
  // test waits for the owner's close call rather than checking at once.
  close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(ui_test::wait_until([&] { return a_.calls.back() == "a.close Y"; })) << a_.calls.back();

  // Y is still in the strip, since closing was left to the owner. Dropping it at the front of b's
  // strip leaves Pods alone and selected in a's strip.
  ASSERT_TRUE(controls::tabs::drop_tab(tabs, 1, other, 0));
  EXPECT_EQ(read_strip(tabs), "Tabs: [Pods] (Close Pods)");
  EXPECT_EQ(read_strip(other), "Tabs: [a & <b>b</b>] (Close a & <b>b</b>) Pods (Close Pods)");
}

// A strip narrower than its tabs: a screen reader finds the tabs out of sight neither visible
// nor showing, with no close button, and every tab's place inside the strip, cut at its edges.
TEST_F(TabStrips, TabsOutOfSightAreNotShown) {
  controls::accessible::install();
  auto& tabs = strip(a_, "ABCDEFGH");
  QWidget* holder = window(windows_.size() - 1);
  holder->layout()->setContentsMargins(0, 0, 0, 0);
  // At two and a half tabs wide, the start shows A and B whole with C cut, and the end shows F cut
  // with G and H whole, as the cases give.
  holder->resize(2 * Tab::WIDTH + Tab::WIDTH / 2, 60);
  holder->show();
  tabs.select_tab(tabs.tab_at(0)->id());
  struct Case {
    const char* name;
    std::size_t first_in_sight;  // the first of the three tabs the strip shows, whole or in part
  };
  const Case cases[] = {{"scrolled to its start", 0}, {"scrolled to its end", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the second case scrolls; the first reads the strip as selecting A left it.
    if (c.first_in_sight > 0) tabs.scroll_to_end();
    // Accessible rectangles are in screen coordinates, so the viewport's place is mapped to global
    // coordinates too.
    const QRect strip_place(tabs.viewport()->mapToGlobal(QPoint()), tabs.viewport()->size());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tabs);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 8);
    std::string shown;
    for (int i = 0; i < list->childCount(); ++i) {
      QAccessibleInterface* tab = list->child(i);
      const bool in_sight = static_cast<std::size_t>(i) >= c.first_in_sight &&
                            static_cast<std::size_t>(i) < c.first_in_sight + 3;
      SCOPED_TRACE(i);
      // A tab counts as in sight when its index is among the three from first_in_sight. Those must
      // not be invisible, and all the rest must be.
      EXPECT_EQ(!tab->state().invisible, in_sight);
      if (in_sight) {
        EXPECT_TRUE(strip_place.contains(tab->rect())) << tab->rect().x() << " " << tab->rect().width();
        // The widths of the tabs in sight are gathered in order, to compare below with the
        // expected whole and cut widths.
        shown += std::to_string(tab->rect().width()) + " ";
        EXPECT_EQ(tab->childCount(), 1) << "its close button";
      } else {
        EXPECT_TRUE(tab->rect().isEmpty());
        EXPECT_EQ(tab->childCount(), 0) << "no close button out of sight";
      }
    }
    // Two whole tabs and half of one, whichever end the strip shows (at the end, the point of
    // space after the last tab takes one from the half).
    const std::string whole = std::to_string(Tab::WIDTH) + " ";
    EXPECT_EQ(shown, c.first_in_sight == 0 ? whole + whole + std::to_string(Tab::WIDTH / 2) + " "
                                           : std::to_string(Tab::WIDTH / 2 - 1) + " " + whole + whole);
  }
}

TEST(TabDragData, CarriesIndexAndStripAndRefusesShortData) {
  // A dragged tab at index 7 of a strip identified by a random uuid.
  const controls::tabs::DraggedTab tab{7, boost::uuids::random_generator()()};
  const auto data = controls::tabs::tab_mime_data(tab);
  // The index data takes eight bytes.
  EXPECT_EQ(data->data(controls::tabs::TAB_MIME_TYPE).size(), 8);
  const auto read = controls::tabs::dragged_tab(*data);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->index, 7u);
  EXPECT_EQ(read->strip, tab.strip);

  QMimeData short_index;
  short_index.setData(controls::tabs::TAB_MIME_TYPE, QByteArray(7, '\0'));
  short_index.setData(controls::tabs::TAB_STRIP_MIME_TYPE, data->data(controls::tabs::TAB_STRIP_MIME_TYPE));
  // Seven bytes of index data are refused even alongside valid strip data.
  EXPECT_FALSE(controls::tabs::dragged_tab(short_index));
  QMimeData no_strip;
  no_strip.setData(controls::tabs::TAB_MIME_TYPE, data->data(controls::tabs::TAB_MIME_TYPE));
  // Without the strip data, the index alone is refused.
  EXPECT_FALSE(controls::tabs::dragged_tab(no_strip));
}

TEST_F(TabStrips, GalleryStripWithHoveredAndSelectedTabs) {
  windows_.push_back(std::make_unique<QWidget>());
  QWidget& header = *windows_.back();
  header.setLayout(new QVBoxLayout);
  header.layout()->setContentsMargins(0, 0, 0, 0);
  // The header's palette takes the workspace header fill, and auto-fill paints it, so the picture
  // shows the tabs on the header's own background.
  QPalette colors = header.palette();
  colors.setColor(QPalette::Window, style().workspace.header.fill);
  header.setPalette(colors);
  header.setAutoFillBackground(true);
  auto* tabs = new TabCollection(&a_, style(), &header);
  header.layout()->addWidget(tabs);
  tabs->add_tab(make_tab('P', EntityType::PodListWithMetrics{}, "Pods"));
  tabs->add_tab(make_tab('D', EntityType::DeploymentList{}, "Deployments"));
  tabs->add_tab(make_tab('N', EntityType::Pod{"uid", "nginx-deployment-7c5ddbdf54-x8k2q", "default"},
                         "nginx-deployment-7c5ddbdf54-x8k2q"));
  tabs->add_tab(make_tab('C', EntityType::ConfigMapList{}, "Config Maps"));
  // The third tab, titled with a long pod name, is selected.
  tabs->select_tab(tabs->tab_at(2)->id());
  // Four tab widths plus 40 pixels leaves spare room after the last tab.
  header.resize(4 * Tab::WIDTH + 40, Tab::HEIGHT);
  header.show();
  // The second tab's close button is hovered, so the picture shows that state next to the selected
  // tab.
  ui_test::hover(tabs->tab_at(1)->close_button());
  EXPECT_TRUE(ui_test::save_picture(header, ui_test::PictureFolder::Gallery, "tab_strip.png"));
}

}  // namespace
