// The focus ring: every control that Tab reaches is drawn differently while it has the focus,
// whatever paints it (Qt, the program or a style sheet); a control that takes no focus looks the
// same when given it anyway; the mark is no object for assistive tools.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "app/controls/accessible/install.h"
#include "app/controls/checkbox.h"
#include "app/controls/find_field.h"
#include "app/controls/hyper_link.h"
#include "app/controls/outline/outline.h"
#include "app/controls/outline/outline_item.h"
#include "app/controls/popup_button.h"
#include "app/controls/table/table.h"
#include "app/controls/tabs/close_button.h"
#include "app/shell/context_list.h"
#include "ui/ui_actions.h"

namespace {

using entity::EntityType;

const auto STYLE = controls::style::Style::dark();

// A window holding one control with room around it.
struct Host {
  QWidget window;
  QWidget* control;

  explicit Host(const std::function<QWidget*(QWidget*)>& make) {
    window.resize(320, 220);
    auto* stack = new QVBoxLayout(&window);
    stack->setContentsMargins(12, 12, 12, 12);
    control = make(&window);
    stack->addWidget(control);
    window.show();
    window.activateWindow();
  }

  QImage picture() { return window.grab().toImage(); }
};

TEST(FocusRing, ControlsThatTabReachesShowTheFocusAndNoOtherDoes) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool marked;
  };
  const Case cases[] = {
      {"sheet button", [](QWidget* parent) {
         auto* button = new QPushButton(QStringLiteral("Delete"), parent);
         button->setFocusPolicy(Qt::TabFocus);
         button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(10, 132, 255);"
                                              " border: none; border-radius: 5px; }"
                                              "QPushButton:focus { outline: none; }"));
         return button;
       }, true},
      {"checkbox", [](QWidget* parent) { return new elements::common::checkbox::Checkbox(STYLE, "Force", parent); }, true},
      {"find field", [](QWidget* parent) { return new controls::find_field::FindField(nullptr, parent); }, true},
      {"table", [](QWidget* parent) {
         return new controls::table::Table(STYLE, row_set::RowSet(EntityType::NamespaceList{}), nullptr, parent);
       }, true},
      {"sidebar", [](QWidget* parent) {
         return new controls::outline::Outline(STYLE, controls::outline::OutlineItem::menu(),
                                               row_set::RowSet(EntityType::CustomResourceDefinitionList{}), parent);
       }, true},
      {"Home's cards", [](QWidget* parent) {
         // As Home holds them: in a scroll area that takes no focus itself.
         auto* scroll = new QScrollArea(parent);
         scroll->setFocusPolicy(Qt::NoFocus);
         scroll->setFrameShape(QFrame::NoFrame);
         scroll->setWidgetResizable(true);
         auto* cards = new shell::ContextList(STYLE);
         cards->set_contexts({{"dev", "dev-cluster", "dev-user", "/nowhere/config"}});
         scroll->setWidget(cards);
         scroll->setFocusProxy(cards);
         return scroll;
       }, true},
      {"link", [](QWidget* parent) {
         return new controls::hyper_link::HyperLink("web", STYLE, EntityType::Pod{"", "web", "default"}, nullptr, parent);
       }, false},
      {"tab close button", [](QWidget* parent) { return new controls::tabs::CloseButton(STYLE, [] {}, parent); }, false},
      {"shell button", [](QWidget* parent) { return new elements::common::button::PopupButton(parent); }, false},
  };
  controls::accessible::install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(c.make);
    ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &host.window; }));
    host.window.setFocus();
    ASSERT_TRUE(ui_test::wait_for_posted());
    const QImage without = host.picture();
    host.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ui_test::wait_until([&] { return host.control->hasFocus(); }));
    if (c.marked) {
      EXPECT_TRUE(ui_test::wait_until([&] { return host.picture() != without; }));
      // The mark is no part of the control for assistive tools.
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(host.control);
      for (int i = 0; control != nullptr && i < control->childCount(); ++i) {
        QAccessibleInterface* child = control->child(i);
        EXPECT_FALSE(child != nullptr && child->object() != nullptr && child->object()->inherits("QFocusFrame"));
      }
    } else {
      ASSERT_TRUE(ui_test::wait_for_posted());
      EXPECT_EQ(host.picture(), without);
    }
    // The mark goes with the focus.
    host.window.setFocus();
    EXPECT_TRUE(ui_test::wait_until([&] { return host.picture() == without; }));
  }
}

}  // namespace
