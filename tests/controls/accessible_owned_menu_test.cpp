#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

#include "app/controls/accessible/install.h"
#include "app/elements/common/resize_text_view.h"
#include "ui/ui_actions.h"

namespace {

struct Case {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

// The Menu key on a text control opens Qt's own menu (Copy, Select All …) as a pop-up window,
// which Qt lists under no object: a screen reader hears an item focused and finds no menu.
TEST(OwnedMenu, ATextControlsMenuOpenedByTheMenuKeyIsItsLastChildWithItsItemsFocused) {
  controls::accessible::install();
  const Case cases[] = {
      {"field", [] { return std::make_unique<QLineEdit>(QStringLiteral("alpha beta")); }},
      {"editor", [] { return std::make_unique<QPlainTextEdit>(QStringLiteral("kind: Pod\nmetadata: {}")); }},
      {"value",
       [] {
         auto view = std::make_unique<elements::common::text_field::ResizeTextView>(Qt::white, 13.0);
         view->setPlainText(QStringLiteral("a value"));
         return view;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = c.make();
    control->resize(300, 80);
    control->show();
    control->activateWindow();
    control->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return control->hasFocus(); }));
    QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(control.get());
    ASSERT_NE(owner, nullptr);
    const int others = owner->childCount();

    // What the window makes of the Menu key.
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control.get(), &opened);
    ASSERT_TRUE(ui_test::wait_until([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(owner->childCount(), others + 1);
    QAccessibleInterface* menu = owner->child(others);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object(), shown);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->parent(), owner);
    EXPECT_EQ(owner->indexOfChild(menu), others);
    EXPECT_EQ(owner->child(others + 1), nullptr);

    // The item the keys reach is found under the control, focused.
    ui_test::key(shown, Qt::Key_Down);
    ASSERT_NE(shown->activeAction(), nullptr);
    bool focused = false;
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface* item = menu->child(i);
      if (item->state().focused) {
        focused = true;
        EXPECT_EQ(item->text(QAccessible::Name), shown->activeAction()->text().remove(QLatin1Char('&')));
      }
    }
    EXPECT_TRUE(focused);

    shown->close();
    ASSERT_TRUE(ui_test::wait_until([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(owner->childCount(), others);
    EXPECT_EQ(owner->child(others), nullptr);
  }
}

}  // namespace
