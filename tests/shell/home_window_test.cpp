// The Home window: cards in ascending name order, the search field's filter, the selection,
// what a screen reader meets, a kubeconfig that cannot be read among good ones, and the alert
// of a context that cannot be opened.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "application/running_application.h"
#include "app/shell/search_field.h"
#include "kubeconfig_files.h"
#include "ui/accessible_names.h"

namespace {

using app_test::RunningApplication;

std::vector<std::string> card_names(shell::WindowController* controller) {
  std::vector<std::string> names;
  for (auto* card : app_test::home_view(controller)->collection()->cards()) names.push_back(card->context().name);
  return names;
}

class HomeWindowTest : public ::testing::Test {
 protected:
  shell_test::KubeconfigFiles files;
};

TEST_F(HomeWindowTest, CardsReadInNameOrderAndTheSearchFieldFiltersThem) {
  // Names across two files, out of order; the clusters differ in case from the names.
  RunningApplication application(
      nullptr, {files.write("one.yaml", shell_test::KubeconfigFiles::contexts({{"c", "zeta"}, {"a", "prod-east"}})),
                files.write("two.yaml", shell_test::KubeconfigFiles::contexts({{"b", "Staging"}}))});
  auto* window = application.window(0);
  ASSERT_NE(app_test::home_view(window), nullptr);
  EXPECT_EQ(window->window()->windowTitle(), "Home");
  EXPECT_EQ(card_names(window), (std::vector<std::string>{"a", "b", "c"}));

  auto* field = window->toolbar()->find_field();
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* filter;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"prod", {"a"}},            // the cluster alone matches
      {"PROD", {}},               // letter case counts
      {"staging", {}},            //
      {"Stag", {"b"}},            //
      {"a", {"a", "b", "c"}},     // names and clusters (Staging, zeta)
      {"", {"a", "b", "c"}},      // cleared
      {"east ", {}},              // no trimming
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    field->setText(c.filter);
    EXPECT_EQ(card_names(window), c.shown);
  }

  // Typed and then deleted character by character, as a user does.
  field->clear();
  ui_test::type(field, "ze");
  EXPECT_EQ(card_names(window), (std::vector<std::string>{"c"}));
  ui_test::key(field, Qt::Key_Backspace);
  ui_test::key(field, Qt::Key_Backspace);
  EXPECT_EQ(card_names(window), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HomeWindowTest, APressSelectsOneCardAtATime) {
  RunningApplication application(
      nullptr, {files.write("one.yaml", shell_test::KubeconfigFiles::contexts({{"a", "x"}, {"b", "y"}}))});
  auto* window = application.window(0);
  auto* a = app_test::card(window, "a");
  auto* b = app_test::card(window, "b");
  EXPECT_FALSE(a->selected());
  ui_test::click(a);
  EXPECT_TRUE(a->selected());
  ui_test::click(b);
  EXPECT_FALSE(a->selected());
  EXPECT_TRUE(b->selected());
  EXPECT_EQ(app_test::home_view(window)->collection()->selected_card(), b);
}

// The cards as a screen reader reads them: "name" for each in order, the selected one in
// brackets; every child a list item whose parent is the list.
std::string read_cards(shell::ContextList& list) {
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&list);
  if (grid == nullptr || grid->role() != QAccessible::List) return "not a list";
  std::string text = grid->text(QAccessible::Name).toStdString() + ":";
  for (int i = 0; i < grid->childCount(); ++i) {
    QAccessibleInterface* card = grid->child(i);
    if (card == nullptr || card->role() != QAccessible::ListItem) return text + " a child that is no list item";
    if (card->parent() != grid || grid->indexOfChild(card) != i) return text + " a card out of its place";
    const std::string name = card->text(QAccessible::Name).toStdString();
    text += card->state().selected ? " [" + name + "]" : " " + name;
  }
  return text;
}

// A screen reader meets the cards as a named list of cards named by their contexts, follows the
// selection, and finds every control of the window named; the keyboard goes from the search
// field to that list, not to the scroll area around it.
TEST_F(HomeWindowTest, AssistiveToolsReadTheCardsAsANamedList) {
  RunningApplication application(
      nullptr, {files.write("one.yaml", shell_test::KubeconfigFiles::contexts({{"a", "x"}, {"\"b\\nc\"", "y"}}))});
  auto* window = application.window(0);
  auto* cards = app_test::home_view(window)->collection();
  ASSERT_TRUE(ui_test::wait_until([&] { return cards->isVisible(); }));
  EXPECT_EQ(ui_test::unnamed_controls(*window->window()), std::vector<std::string>{});
  EXPECT_EQ(read_cards(*cards), "Contexts: a b\\nc");
  ui_test::click(app_test::card(window, "b\nc"));
  EXPECT_EQ(read_cards(*cards), "Contexts: a [b\\nc]");
  ui_test::type(window->toolbar()->find_field(), "a");
  EXPECT_EQ(read_cards(*cards), "Contexts: a");

  QApplication::setActiveWindow(window->window());
  ASSERT_TRUE(ui_test::wait_until([&] { return window->window()->isActiveWindow(); }));
  window->toolbar()->find_field()->setFocus();
  ui_test::key(window->toolbar()->find_field(), Qt::Key_Tab);
  EXPECT_TRUE(ui_test::wait_until([&] { return QApplication::focusWidget() == cards; }))
      << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "none");
}

TEST_F(HomeWindowTest, AnUnreadableKubeconfigIsNamedAndTheOthersStillList) {
  const std::string broken = files.write("broken.yaml",
                                         "users:\n- name: u\n  user:\n    token: SECRET-TOKEN-4711\n  [ unclosed\n");
  RunningApplication application(
      nullptr, {files.write("one.yaml", shell_test::KubeconfigFiles::contexts({{"first", "x"}})), broken,
                files.write("three.yaml", shell_test::KubeconfigFiles::contexts({{"third", "y"}}))});
  auto* window = application.window(0);
  EXPECT_EQ(card_names(window), (std::vector<std::string>{"first", "third"}));
  auto* home = app_test::home_view(window);
  ASSERT_EQ(home->failures().size(), 1u);
  EXPECT_EQ(home->failures()[0].path, broken);

  const auto labels = home->findChildren<QLabel*>("kubeconfig_failure");
  ASSERT_EQ(labels.size(), 1);
  const std::string shown = labels[0]->text().toStdString();
  EXPECT_NE(shown.find(broken), std::string::npos) << shown;
  EXPECT_NE(shown.find("line"), std::string::npos) << shown;  // why: where the reader stopped
  EXPECT_EQ(shown.find("SECRET-TOKEN-4711"), std::string::npos) << shown;
  EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
}

// The modal alert's texts, read while it runs and then dismissed with its button.
struct AlertSeen {
  QString text;
  QString informative;
  Qt::TextFormat informative_format = Qt::AutoText;
  bool seen = false;
};

void read_alert_when_shown(AlertSeen& seen) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
    auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (alert == nullptr) return;
    seen.seen = true;
    seen.text = alert->text();
    seen.informative = alert->informativeText();
    if (auto* label = alert->findChild<QLabel*>("qt_msgbox_informativelabel")) {
      seen.informative_format = label->textFormat();
    }
    alert->button(QMessageBox::Ok)->click();
    poll->deleteLater();
  });
  poll->start(10);
}

TEST_F(HomeWindowTest, AContextThatCannotOpenShowsTheErrorWithoutSecretsAndLeavesTheWindow) {
  const std::string secret_config =
      "apiVersion: v1\nkind: Config\n"
      "clusters:\n- name: real\n  cluster:\n    server: https://127.0.0.1:1\n"
      "users:\n- name: admin\n  user:\n    token: SECRET-TOKEN-4711\n    password: SECRET-PASSWORD-4711\n"
      "    username: admin\n    client-key-data: U0VDUkVULUtFWS00NzEx\n"
      "contexts:\n- name: lost\n  context:\n    cluster: <b>missing</b>\n    user: admin\n";
  RunningApplication application(nullptr, {files.write("lost.yaml", secret_config)});
  auto* window = application.window(0);
  auto* home = app_test::home_view(window);
  ASSERT_NE(app_test::card(window, "lost"), nullptr);

  AlertSeen seen;
  read_alert_when_shown(seen);
  ui_test::double_click(app_test::card(window, "lost"));
  ASSERT_TRUE(ui_test::wait_until([&] { return seen.seen; }));
  EXPECT_EQ(seen.text, "KubeContext error");
  const std::string informative = seen.informative.toStdString();
  EXPECT_NE(informative.find("<b>missing</b>"), std::string::npos) << informative;
  EXPECT_EQ(informative.rfind("KubeConfig(", 0), 0u) << informative;
  for (const char* secret : {"SECRET-TOKEN-4711", "SECRET-PASSWORD-4711", "U0VDUkVULUtFWS00NzEx", "SECRET-KEY"}) {
    EXPECT_EQ(informative.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(seen.informative_format, Qt::PlainText);

  // Nothing changed: the same Home view, title and toolbar, and it can be used again. A change the
  // failed opening posted has come by then.
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(app_test::home_view(window), home);
  EXPECT_EQ(window->window()->windowTitle(), "Home");
  EXPECT_TRUE(window->toolbar()->type().is_home());
  EXPECT_EQ(application.windows().size(), 1u);
  EXPECT_NE(app_test::card(window, "lost"), nullptr);
}

}  // namespace
