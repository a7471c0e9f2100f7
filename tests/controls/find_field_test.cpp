/*
 * Tests how FindField reports text changes to its receiver. Only the user's edits are reported, a
 * destroyed receiver is no longer called, and a pasted multi-line block becomes one line and is
 * reported once. Receiver records each reported text and the field that sent it.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>

#include <memory>

#include "app/controls/find_field.h"
#include "ui/ui_actions.h"

namespace {

using controls::find_field::FindField;
using controls::find_field::TextChangedReceiver;

class Receiver final : public QObject, public TextChangedReceiver {
 public:
  void text_changed(FindField& field) override {
    texts.push_back(field.text());
    last = &field;
  }
  QStringList texts;
  FindField* last = nullptr;
};

TEST(FindField, ReportsTypingButNotTextSetByTheProgram) {
  Receiver receiver;
  FindField field(&receiver);
  field.show();
  EXPECT_EQ(field.placeholderText(), "Find");

  // Text set or cleared by the program must produce no report.
  field.setText("set by the program");
  field.clear();
  EXPECT_TRUE(receiver.texts.isEmpty());

  ui_test::type(&field, "ng");
  EXPECT_EQ(receiver.texts, QStringList({"n", "ng"}));
  EXPECT_EQ(receiver.last, &field);
  ui_test::key(&field, Qt::Key_Backspace);
  // Backspace is a user edit and is reported like typing.
  EXPECT_EQ(receiver.texts.back(), "n");
}

TEST(FindField, ForgetsAGoneReceiver) {
  auto receiver = std::make_unique<Receiver>();
  FindField field(receiver.get());
  field.show();
  // The field outlives its receiver here, so the typing below must reach no receiver.
  receiver.reset();
  ui_test::type(&field, "x");  // nobody to tell: nothing happens
  EXPECT_TRUE(field.text().endsWith('x'));
}

}  // namespace

namespace {

TEST(FindField, APastedBlockStaysOneLine) {
  Receiver receiver;
  FindField field(&receiver);
  field.show();
  // Both CRLF and LF become one space each: "web\r\nfront\nend" gives "web front end".
  QGuiApplication::clipboard()->setText("web\r\nfront\nend");
  field.paste();
  EXPECT_EQ(field.text(), "web front end");
  // One paste gives exactly one report, not one per line.
  ASSERT_EQ(receiver.texts.size(), 1);
  EXPECT_EQ(receiver.texts.back(), "web front end");
}

}  // namespace
