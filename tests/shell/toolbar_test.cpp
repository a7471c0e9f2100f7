// The toolbar's items in each mode, and the bell: its badge from any notification until it
// is clicked, and what the notifier does with errors, repeats and the bound of the list; the
// notifications' texts can be selected and copied, and show whole.

#include <algorithm>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"
#include "app/shell/notification_list.h"
#include "app/shell/notification_view.h"
#include "app/shell/notifications.h"
#include "app/shell/toolbar.h"
#include "app/shell/search_field.h"
#include "app/shell/window_notifier.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

using shell::NotificationType;
using shell::Toolbar;
using shell::ToolbarType;

const controls::style::Style STYLE = controls::style::Style::dark();

TEST(ToolbarTest, EachModeHasItsItemsInOrder) {
  const Toolbar home(STYLE, ToolbarType{ToolbarType::Home{}});
  EXPECT_EQ(home.item_identifiers(), (QStringList{"flexible_space", "find_field"}));
  EXPECT_NE(home.find_field(), nullptr);

  const Toolbar work(STYLE, ToolbarType{ToolbarType::Work{{"ctx & <i>co</i>", "cluster", "user", "/k"}}});
  EXPECT_EQ(work.item_identifiers(),
            (QStringList{"toggle_sidebar", "flexible_space", "home_screen", "sidebar_tracking_separator",
                         "context_name", "inspector_tracking_separator", "flexible_space", "toggle_inspector"}));
  EXPECT_EQ(work.find_field(), nullptr);
  // The context's name as it stands, never as markup.
  auto* label = work.item(shell::CONTEXT_NAME)->findChild<QLabel*>("context_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "ctx & <i>co</i>");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(ToolbarTest, ButtonsAreNamedByTheirTooltipsForAssistiveTools) {
  const Toolbar work(STYLE, ToolbarType{ToolbarType::Work{{"c", "k", "u", "/k"}}});
  for (const char* identifier : {shell::TOGGLE_SIDEBAR, shell::HOME_SCREEN, shell::TOGGLE_INSPECTOR}) {
    SCOPED_TRACE(identifier);
    const auto* button = qobject_cast<const QToolButton*>(work.item(identifier));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(button->accessibleName(), button->toolTip());
  }
}

// A screen reader finds every control of either toolbar named: the Home search field by what it
// searches, its symbols (the clear button once there is text), the Work toolbar's buttons.
TEST(ToolbarTest, EveryControlIsNamedForAssistiveTools) {
  struct Case {
    const char* name;
    ToolbarType type;
    QString search;
  };
  const Case cases[] = {
      {"Home", ToolbarType{ToolbarType::Home{}}, {}},
      {"Home with a search text", ToolbarType{ToolbarType::Home{}}, QStringLiteral("prod")},
      {"Work", ToolbarType{ToolbarType::Work{{"c", "k", "u", "/k"}}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toolbar toolbar(STYLE, c.type);
    toolbar.resize(900, Toolbar::HEIGHT);
    toolbar.show();
    if (!c.search.isEmpty()) toolbar.find_field()->setText(c.search);
    EXPECT_EQ(ui_test::unnamed_controls(toolbar), std::vector<std::string>{});
  }
  const Toolbar home(STYLE, ToolbarType{ToolbarType::Home{}});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(home.find_field())->text(QAccessible::Name).toStdString(),
            "Search contexts");
}

TEST(ToolbarTest, TheHomeButtonAsksForANewWindow) {
  Toolbar work(STYLE, ToolbarType{ToolbarType::Work{{"c", "k", "u", "/k"}}});
  work.show();
  QSignalSpy requested(&work, &Toolbar::home_screen_requested);
  ui_test::click(work.item(shell::HOME_SCREEN));
  EXPECT_EQ(requested.count(), 1);
}

struct NotifierFixture {
  Toolbar toolbar{STYLE, ToolbarType{ToolbarType::Work{{"c", "k", "u", "/k"}}}};
  shell::Notifications notifications{STYLE};
  QWidget inspector;
  int expanded = 0;
  shell::WindowNotifier notifier{&toolbar, &notifications, &inspector, [this] { ++expanded; }};

  NotifierFixture() { toolbar.show(); }

  std::vector<NotificationType> shown() {
    std::vector<NotificationType> items;
    for (int row = 0; row < notifications.items().rowCount(); ++row) items.push_back(notifications.items().at(row));
    return items;
  }
};

TEST(ToolbarTest, TheBellShowsABadgeUntilItIsClicked) {
  NotifierFixture f;
  QSignalSpy toggled(&f.toolbar, &Toolbar::inspector_toggle_requested);
  EXPECT_FALSE(f.toolbar.badge_shown());
  f.notifier.notify({NotificationType::Info{"t", "m"}});
  EXPECT_TRUE(f.toolbar.badge_shown());
  ui_test::click(f.toolbar.item(shell::TOGGLE_INSPECTOR));
  EXPECT_FALSE(f.toolbar.badge_shown());
  EXPECT_EQ(toggled.count(), 1);
  // A click without a badge still toggles the inspector; a repeat sets the badge again.
  ui_test::click(f.toolbar.item(shell::TOGGLE_INSPECTOR));
  EXPECT_EQ(toggled.count(), 2);
  f.notifier.notify({NotificationType::Info{"t", "m"}});
  EXPECT_TRUE(f.toolbar.badge_shown());
}

TEST(ToolbarTest, NotificationsAreNewestFirstWithoutRepeatsAndErrorsOpenTheInspector) {
  const NotificationType error{NotificationType::Error{"error watch", "connection refused"}};
  const NotificationType other_message{NotificationType::Error{"error watch", "EOF"}};
  const NotificationType info{NotificationType::Info{"note", "text"}};
  const NotificationType done{NotificationType::Done{}};
  struct Case {
    const char* name;
    std::vector<NotificationType> sent;
    std::vector<NotificationType> shown;  // newest first
    int expanded;
  };
  const Case cases[] = {
      {"a repeated error is one entry but opens twice", {error, error}, {error}, 2},
      {"a repeat that is not the newest is kept", {error, info, error}, {error, info, error}, 2},
      {"same title, other message", {error, other_message}, {other_message, error}, 2},
      {"done after done", {done, done}, {done}, 0},
      {"done after an error", {error, done}, {done, error}, 1},
      {"information does not open", {info}, {info}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NotifierFixture f;
    for (const auto& sent : c.sent) f.notifier.notify(sent);
    EXPECT_EQ(f.shown(), c.shown);
    EXPECT_EQ(f.expanded, c.expanded);
    EXPECT_TRUE(f.toolbar.badge_shown());
  }
}

TEST(ToolbarTest, AFailureStreakIsOneNotificationThatItsLaterErrorsUpdate) {
  NotifierFixture f;
  f.notifier.notify({NotificationType::Error{"error watch", "connection refused", 7}});
  f.notifier.notify({NotificationType::Info{"note", "text"}});
  ui_test::click(f.toolbar.item(shell::TOGGLE_INSPECTOR));
  f.notifier.notify({NotificationType::Error{"error watch", "503 Service Unavailable", 7}});
  const auto shown = f.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].message(), "503 Service Unavailable");
  EXPECT_EQ(f.expanded, 1);
  EXPECT_FALSE(f.toolbar.badge_shown());
  // Another streak is a notification of its own.
  f.notifier.notify({NotificationType::Error{"error watch", "503 Service Unavailable", 8}});
  EXPECT_EQ(f.shown().size(), 3u);
  EXPECT_EQ(f.expanded, 2);
}

TEST(ToolbarTest, TheListKeepsTheNewestThousand) {
  NotifierFixture f;
  const int sent = shell::NotificationList::LIMIT + 5;
  for (int i = 0; i < sent; ++i) {
    f.notifier.notify({NotificationType::Error{"error " + std::to_string(i), "m"}});
  }
  ASSERT_EQ(f.notifications.items().rowCount(), shell::NotificationList::LIMIT);
  EXPECT_EQ(f.notifications.items().at(0).title(), "error " + std::to_string(sent - 1));
  EXPECT_EQ(f.notifications.items().at(shell::NotificationList::LIMIT - 1).title(), "error 5");
}

// A message goes into a ticket as it reads: title and message can be selected (mouse and keys)
// and copied, as plain text; markup in them is shown and copied as characters.
TEST(ToolbarTest, NotificationTextsAreSelectablePlainText) {
  const std::string title = "error update yaml";
  const std::string message =
      "<b>deployments.apps \"web\"</b> is invalid: spec.replicas: Invalid value: -1: must be greater than or equal to 0";
  NotifierFixture f;
  f.notifications.resize(240, 400);
  f.notifications.show();
  f.notifier.notify({NotificationType::Error{title, message}});
  f.notifier.notify({NotificationType::Info{"note", "text"}});

  QPlainTextEdit* body = nullptr;
  for (auto* text : f.notifications.findChildren<QPlainTextEdit*>()) {
    if (text->toPlainText().toStdString() == message) body = text;
  }
  ASSERT_NE(body, nullptr) << "the message is a text view";
  EXPECT_TRUE(body->isReadOnly());
  EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
  ASSERT_TRUE(ui_test::wait_until([&] { return body->isVisible() && body->height() > 0; }));
  // Wrapped at the list's width and shown whole.
  EXPECT_GE(body->height(), body->heightForWidth(body->width()));
  EXPECT_GT(body->height(), body->fontMetrics().height());

  QApplication::clipboard()->clear();
  body->setFocus();
  ui_test::key(body, Qt::Key_A, Qt::ControlModifier);
  ui_test::key(body, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), message);

  const auto labels = f.notifications.findChildren<QLabel*>();
  const auto heading = std::find_if(labels.begin(), labels.end(),
                                    [&](QLabel* label) { return label->text().toStdString() == title; });
  ASSERT_NE(heading, labels.end());
  EXPECT_EQ((*heading)->textFormat(), Qt::PlainText);
  EXPECT_TRUE((*heading)->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

// A screen reader reaches a notification as an item of the list named "Notifications": its name
// is the title and its description the message, whatever the text holds. Under the item stands
// the notification, named by its kind and title: its symbol named by the kind, and its message a
// text read whole through the text interface, named by the title above it. Each names the one
// above as its parent, which lists it as its child.
TEST(ToolbarTest, NotificationsAreReadWholeThroughAccessibility) {
  const NotificationType sent[] = {
      NotificationType{NotificationType::Error{"error update yaml", "<b>spec.replicas</b>: Invalid value: -1"}},
      NotificationType{NotificationType::Info{"warning update yaml", "line one\nline two"}},
  };
  const char* const names[] = {"Information: warning update yaml", "Error: error update yaml"};  // newest first
  const char* const kinds[] = {"Information", "Error"};
  controls::accessible::install();
  NotifierFixture f;
  f.notifications.resize(280, 400);
  f.notifications.show();
  for (const auto& notification : sent) f.notifier.notify(notification);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f.notifications);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  ASSERT_EQ(list->tableInterface()->rowCount(), static_cast<int>(std::size(sent)));
  for (int row = 0; row < list->tableInterface()->rowCount(); ++row) {
    const auto& expected = sent[std::size(sent) - 1 - row];  // newest first
    SCOPED_TRACE(expected.title());
    QAccessibleInterface* item = list->tableInterface()->cellAt(row, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name).toStdString(), expected.title());
    EXPECT_EQ(item->text(QAccessible::Description).toStdString(), expected.message());

    ASSERT_EQ(item->childCount(), 1);
    QAccessibleInterface* notification = item->child(0);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->text(QAccessible::Name).toStdString(), names[row]);
    EXPECT_EQ(notification->parent(), item);
    EXPECT_EQ(item->indexOfChild(notification), 0);
    std::string symbol;
    QAccessibleInterface* message = nullptr;
    for (int i = 0; i < notification->childCount(); ++i) {
      QAccessibleInterface* part = notification->child(i);
      EXPECT_EQ(part->parent(), notification);
      EXPECT_EQ(notification->indexOfChild(part), i);
      if (part->role() == QAccessible::Graphic) symbol = part->text(QAccessible::Name).toStdString();
      if (part->textInterface() != nullptr && part->role() != QAccessible::StaticText) message = part;
    }
    EXPECT_EQ(symbol, kinds[row]);
    ASSERT_NE(message, nullptr) << "the message is a text of the notification";
    EXPECT_EQ(message->text(QAccessible::Name).toStdString(), expected.title());
    QAccessibleTextInterface* text = message->textInterface();
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), expected.message());
  }
  EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "Notifications");
  EXPECT_EQ(ui_test::unnamed_controls(f.notifications), std::vector<std::string>{});
}

// Notifications that come while the list shows (each one grows its text view after it was
// placed) show their messages whole, from the first line: nothing is left scrolled out of sight.
TEST(ToolbarTest, NotificationsThatComeWhileShownShowTheirWholeMessage) {
  NotifierFixture f;
  f.notifications.resize(280, 400);
  f.notifications.show();
  const std::string messages[] = {
      "error update yaml web: saved, but the server kept 1 of the deleted fields: metadata.uid (set by the API server)",
      "short",
      "a message long enough to wrap over more than one line at the width this list has",
  };
  // Every text shown is as tall as its text at its width, the newest one too.
  const auto placed = [&] {
    const auto texts = f.notifications.findChildren<QPlainTextEdit*>();
    return std::all_of(texts.begin(), texts.end(), [](QPlainTextEdit* text) {
      return text->isVisible() && text->height() >= text->heightForWidth(text->width());
    });
  };
  for (const auto& message : messages) {
    f.notifier.notify({NotificationType::Error{"error update yaml", message}});
    ASSERT_TRUE(ui_test::wait_until(placed)) << message;
  }
  const auto texts = f.notifications.findChildren<QPlainTextEdit*>();
  ASSERT_EQ(texts.size(), std::size(messages));
  for (auto* text : texts) {
    SCOPED_TRACE(text->toPlainText().toStdString());
    ASSERT_TRUE(ui_test::wait_until([&] { return text->isVisible() && text->height() > 0; }));
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
  }
}

TEST(ToolbarTest, ANotifierOutlivingItsViewsChangesNothing) {
  auto toolbar = std::make_unique<Toolbar>(STYLE, ToolbarType{ToolbarType::Work{{"c", "k", "u", "/k"}}});
  auto notifications = std::make_unique<shell::Notifications>(STYLE);
  auto inspector = std::make_unique<QWidget>();
  int expanded = 0;
  shell::WindowNotifier notifier{toolbar.get(), notifications.get(), inspector.get(), [&] { ++expanded; }};
  toolbar.reset();
  notifications.reset();
  inspector.reset();
  notifier.notify({NotificationType::Error{"t", "m"}});
  EXPECT_EQ(expanded, 0);
}

}  // namespace
