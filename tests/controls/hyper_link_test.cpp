#include <gtest/gtest.h>

#include <QAccessible>
#include <QObject>

#include <memory>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/hyper_link.h"
#include "ui/ui_actions.h"

namespace {

using namespace controls::hyper_link;
using entity::EntityType;

class Receiver final : public QObject, public ShowEntityReceiver {
 public:
  void show_entity(const HyperLinkEvent& event) override { events.push_back(event); }
  std::vector<HyperLinkEvent> events;
};

const EntityType POD = EntityType::Pod{"uid-1", "web-0", "default"};

TEST(HyperLink, ClickSendsTheEntityWithTheHeldModifiers) {
  struct Case {
    const char* label;
    Qt::KeyboardModifiers modifiers;
    std::uint64_t flags;
    Placement placement;
  };
  const Case cases[] = {
      {"plain", Qt::NoModifier, 0, Placement::SelectedTab},
      {"ctrl: new tab", Qt::ControlModifier, COMMAND_FLAG, Placement::NewTab},
      {"ctrl+shift: next panel", Qt::ControlModifier | Qt::ShiftModifier, COMMAND_FLAG | SHIFT_FLAG,
       Placement::NextPanel},
      {"alt: selected tab", Qt::AltModifier, OPTION_FLAG, Placement::SelectedTab},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Receiver receiver;
    HyperLink link("web-0", controls::style::Style::dark(), POD, &receiver);
    link.resize(link.sizeHint());
    ui_test::click(&link, {}, c.modifiers);
    ASSERT_EQ(receiver.events.size(), 1u);
    EXPECT_EQ(receiver.events[0].entity_type, POD);
    EXPECT_EQ(receiver.events[0].tab, PAGE_DEFAULT);
    EXPECT_EQ(receiver.events[0].modifier_flags, c.flags);
    EXPECT_EQ(placement_of(receiver.events[0].modifier_flags), c.placement);
  }
}

TEST(HyperLink, NothingWithoutATargetOrOnceItIsGone) {
  HyperLink orphan("web-0", controls::style::Style::dark(), POD);
  orphan.resize(orphan.sizeHint());
  ui_test::click(&orphan);  // no target: nothing to reach, no crash
  ui_test::hover(&orphan);
  EXPECT_TRUE(orphan.underlined());

  auto receiver = std::make_unique<Receiver>();
  HyperLink link("web-0", controls::style::Style::dark(), POD, receiver.get());
  link.resize(link.sizeHint());
  receiver.reset();
  ui_test::click(&link);
}

TEST(HyperLink, UnderlinesOverItsTextOnlyAndOpensTheNewEntityAfterReuse) {
  Receiver receiver;
  HyperLink link("web-0", controls::style::Style::dark(), POD, &receiver);
  link.resize(300, 24);
  const QRect text = link.text_rect();
  ui_test::hover(&link, QPoint(text.right() + 40, 12));
  EXPECT_FALSE(link.underlined());
  ui_test::hover(&link, text.center());
  EXPECT_TRUE(link.underlined());
  ui_test::leave(&link);
  EXPECT_FALSE(link.underlined());

  const EntityType node = EntityType::Node{"uid-2", "node-ä"};
  link.set_entity_type("node-ä", node);
  EXPECT_EQ(link.text(), "node-ä");
  ui_test::click(&link, link.text_rect().center(), Qt::ControlModifier);
  ASSERT_EQ(receiver.events.size(), 1u);
  EXPECT_EQ(receiver.events[0].entity_type, node);
}

// A screen reader meets a link named by its text, which it presses as a plain click opens it.
TEST(HyperLink, AssistiveToolsReadItsTextAndPressIt) {
  controls::accessible::install();
  Receiver receiver;
  HyperLink link("web-0", controls::style::Style::dark(), POD, &receiver);
  link.resize(link.sizeHint());
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&link);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->role(), QAccessible::Link);
  EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "web-0");
  QAccessibleActionInterface* actions = read->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(receiver.events.size(), 1u);
  EXPECT_EQ(receiver.events[0].entity_type, POD);
  EXPECT_EQ(receiver.events[0].modifier_flags, 0u);

  const EntityType other = EntityType::Pod{"uid-2", "web-1", "default"};
  link.set_entity_type("web-1", other);
  EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "web-1");
  actions->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(receiver.events.size(), 2u);
  EXPECT_EQ(receiver.events[1].entity_type, other);
}

}  // namespace
