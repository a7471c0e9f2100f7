// Some object of the active window keeps the keyboard whatever goes or hides: a released control
// hands it to its neighbour in the same part of the window, a hidden one with no other control to
// take it to the window, a page a stack switched to passes it on to its first control once that
// shows, and a window where no control takes the focus takes it itself. Tab goes on from there.

#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/tab_stops.h"
#include "ui/ui_actions.h"

namespace {

QPushButton* button(const char* name, QWidget* parent) {
  auto* made = new QPushButton(QString::fromLatin1(name), parent);
  made->setObjectName(QString::fromLatin1(name));
  parent->layout()->addWidget(made);
  return made;
}

QWidget* part(QWidget* parent) {
  auto* made = new QWidget(parent);
  new QVBoxLayout(made);
  parent->layout()->addWidget(made);
  return made;
}

// A window of two parts with buttons, a part with a label alone, and a stack of two pages: the
// first with a button, the second with a label alone.
struct Window {
  QWidget window;
  QWidget* left;
  QPushButton* left_first;
  QPushButton* left_second;
  QWidget* right;
  QPushButton* right_only;
  QWidget* label_only;
  QStackedWidget* stack;
  QWidget* first_page;
  QPushButton* on_first_page;
  QWidget* second_page;

  Window() {
    new QVBoxLayout(&window);
    left = part(&window);
    left_first = button("left first", left);
    left_second = button("left second", left);
    right = part(&window);
    right_only = button("right only", right);
    label_only = part(&window);
    label_only->layout()->addWidget(new QLabel(QStringLiteral("a label"), label_only));
    stack = new QStackedWidget(&window);
    window.layout()->addWidget(stack);
    first_page = new QWidget;
    new QVBoxLayout(first_page);
    on_first_page = button("on the first page", first_page);
    second_page = new QWidget;
    new QVBoxLayout(second_page);
    second_page->layout()->addWidget(new QLabel(QStringLiteral("loading"), second_page));
    stack->addWidget(first_page);
    stack->addWidget(second_page);
    window.show();
    window.activateWindow();
  }
};

std::string name_of(const QWidget* widget) {
  if (widget == nullptr) return "nothing";
  if (widget->isWindow()) return "the window";
  return widget->objectName().toStdString() + (widget->isVisible() ? "" : " (hidden)");
}

// What has the keyboard once the keeper had its turn: waits until the focus is on `expected`,
// then tells where it is.
std::string focus_becomes(const std::string& expected) {
  ui_test::wait_until([&] { return name_of(QApplication::focusWidget()) == expected; }, 3000);
  return name_of(QApplication::focusWidget());
}

TEST(FocusKeeper, TheFocusStaysInTheWindowWhateverGoesOrHides) {
  struct Case {
    const char* name;
    // Where the focus is before the change.
    QPushButton* Window::*focus;
    void (*change)(Window&);
    // Where it is after, and after a Tab from there.
    const char* after;
    const char* after_tab;
  };
  const Case cases[] = {
      {"the focused control is released: its neighbour in the same part takes it", &Window::left_second,
       [](Window& w) { delete w.left_second; }, "left first", "right only"},
      {"the focused control's part goes: the window's first control takes it", &Window::right_only,
       [](Window& w) { delete w.right; }, "left first", "left second"},
      {"every part with a control hides: the window takes it", &Window::left_first,
       [](Window& w) {
         w.stack->hide();
         w.right->hide();
         w.left->hide();
       },
       "the window", "the window"},
      {"the stack switches to a page that takes no focus: its first control takes it once it shows",
       &Window::on_first_page,
       [](Window& w) {
         w.stack->setCurrentWidget(w.second_page);
         ASSERT_TRUE(ui_test::wait_for_posted());
         auto* loaded = new QPushButton(QStringLiteral("loaded"), w.second_page);
         loaded->setObjectName(QStringLiteral("loaded"));
         w.second_page->layout()->addWidget(loaded);
         loaded->show();
       },
       "loaded", "left first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &w.window; }));
    (w.*c.focus)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ui_test::wait_for_posted());
    c.change(w);
    EXPECT_EQ(focus_becomes(c.after), c.after);
    ui_test::press_tab(true);
    EXPECT_EQ(focus_becomes(c.after_tab), c.after_tab);
  }
}

TEST(FocusKeeper, AWindowWhereNoControlTakesTheFocusTakesItItself) {
  QWidget window;
  new QVBoxLayout(&window);
  window.layout()->addWidget(new QLabel(QStringLiteral("Version 1.0"), &window));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &window; }));
  EXPECT_EQ(focus_becomes("the window"), "the window");
}

TEST(FocusKeeper, AFocusThatShowsIsLeftWhereItIs) {
  Window w;
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &w.window; }));
  // A part that takes no focus and holds no control keeps it: nothing better is there.
  w.label_only->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(ui_test::wait_for_posted());
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(QApplication::focusWidget(), w.label_only);
  w.left_second->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(ui_test::wait_for_posted());
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(QApplication::focusWidget(), w.left_second);
}

}  // namespace
