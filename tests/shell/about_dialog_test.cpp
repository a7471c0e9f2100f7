// The About panel holds no control: it keeps the keyboard itself while it shows, so that keys have
// a place to go (Escape closes it) and a screen reader hears the panel focused, by its title.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPointer>

#include "app/controls/accessible/install.h"
#include "app/shell/about_dialog.h"
#include "ui/ui_actions.h"

namespace {

TEST(AboutDialog, ThePanelHasTheKeyboardAndEscapeClosesIt) {
  controls::accessible::install();
  QWidget window;
  window.show();
  auto* about = new shell::AboutDialog(&window);
  about->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<shell::AboutDialog> shown(about);
  about->show();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == about; }));

  EXPECT_TRUE(ui_test::wait_until([&] { return QApplication::focusWidget() == about; }, 3000));
  const QAccessibleInterface* told = QAccessible::queryAccessibleInterface(about);
  ASSERT_NE(told, nullptr);
  EXPECT_TRUE(told->state().focused);
  EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("About Tirzo"));

  ui_test::key(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : about, Qt::Key_Escape);
  EXPECT_TRUE(ui_test::wait_until([&] { return shown == nullptr; }));
}

}  // namespace
