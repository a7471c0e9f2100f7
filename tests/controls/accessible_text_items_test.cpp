// The text items a screen reader asks for (the character, word, sentence, line or paragraph at,
// before or after an offset) are the same in a single-line field and in a multi-line text, on
// one set of rules; a multi-line text lays its lines out as its view shows them.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <vector>

#include "app/controls/accessible/line_edit.h"
#include "app/controls/accessible/plain_text_edit.h"
#include "app/controls/accessible/text_items.h"
#include "text_questions.h"

namespace {

using namespace text_questions;
namespace items = controls::accessible::text_items;

Answer of_whole_text(const QString& text, Question question, int offset, Boundary boundary) {
  const auto find = question == Question::At ? items::at : question == Question::Before ? items::before : items::after;
  const items::Item item = find(text, offset, boundary);
  return {item.text, item.start, item.end};
}

// A multi-line text whose lines are its paragraphs: wide, and wrapping nothing.
std::unique_ptr<QPlainTextEdit> unwrapped(const QString& text) {
  auto edit = std::make_unique<QPlainTextEdit>();
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->resize(900, 300);
  edit->setPlainText(text);
  return edit;
}

class AccessibleTextItems : public testing::Test {
 protected:
  void SetUp() override {
    controls::accessible::line_edit::install();
    controls::accessible::plain_text_edit::install();
  }
};

// A Namespace's YAML: lines at 0, 15, 31 and 41, and the empty line after the last line feed at 60.
const char* const YAML = "apiVersion: v1\nkind: Namespace\nmetadata:\n  name: monitoring\n";

const Case CASES[] = {
    // Lines with their line feeds, read on from the offset's line; nothing before the first.
    {YAML, Question::At, 0, QAccessible::LineBoundary, {"apiVersion: v1\n", 0, 15}},
    {YAML, Question::At, 14, QAccessible::LineBoundary, {"apiVersion: v1\n", 0, 15}},
    {YAML, Question::After, 0, QAccessible::LineBoundary, {"kind: Namespace\n", 15, 31}},
    {YAML, Question::After, 16, QAccessible::LineBoundary, {"metadata:\n", 31, 41}},
    {YAML, Question::After, 41, QAccessible::LineBoundary, {"", 60, 60}},
    {YAML, Question::After, 60, QAccessible::LineBoundary, {"", -1, -1}},
    {YAML, Question::Before, 0, QAccessible::LineBoundary, {"", -1, -1}},
    {YAML, Question::Before, 14, QAccessible::LineBoundary, {"", -1, -1}},
    {YAML, Question::Before, 15, QAccessible::LineBoundary, {"apiVersion: v1\n", 0, 15}},
    {YAML, Question::Before, 60, QAccessible::LineBoundary, {"  name: monitoring\n", 41, 60}},
    {YAML, Question::At, -1, QAccessible::LineBoundary, {"", 60, 60}},
    {YAML, Question::After, 16, QAccessible::ParagraphBoundary, {"metadata:\n", 31, 41}},
    // Characters across a line feed.
    {YAML, Question::At, 14, QAccessible::CharBoundary, {"\n", 14, 15}},
    {YAML, Question::Before, 15, QAccessible::CharBoundary, {"\n", 14, 15}},
    {YAML, Question::After, 14, QAccessible::CharBoundary, {"k", 15, 16}},
    {YAML, Question::At, 60, QAccessible::CharBoundary, {"", -1, -1}},
    // Words: the one after an offset is the item after the word at it.
    {"value number 5. Second line", Question::At, 16, QAccessible::WordBoundary, {"Second", 16, 22}},
    {"value number 5. Second line", Question::After, 16, QAccessible::WordBoundary, {" ", 22, 23}},
    {"value number 5. Second line", Question::After, 22, QAccessible::WordBoundary, {"line", 23, 27}},
    {"kind: Pod\nspec", Question::After, 5, QAccessible::WordBoundary, {"Pod", 6, 9}},
    {"kind: Pod\nspec", Question::After, 6, QAccessible::WordBoundary, {"\n", 9, 10}},
    {"kind: Pod\nspec", Question::Before, 10, QAccessible::WordBoundary, {"\n", 9, 10}},
    // Spaces and blank lines between two words are one item, whatever lines they run over.
    {"a\n\n\n b", Question::At, 2, QAccessible::WordBoundary, {"\n\n\n ", 1, 5}},
    {"a\n\n\n b", Question::After, 0, QAccessible::WordBoundary, {"\n\n\n ", 1, 5}},
    {"a\n\n\n b", Question::Before, 5, QAccessible::WordBoundary, {"\n\n\n ", 1, 5}},
    // Sentences end at a line feed.
    {"One. Two\nThree.", Question::At, 0, QAccessible::SentenceBoundary, {"One. ", 0, 5}},
    {"One. Two\nThree.", Question::After, 0, QAccessible::SentenceBoundary, {"Two\n", 5, 9}},
    {"One. Two\nThree.", Question::After, 5, QAccessible::SentenceBoundary, {"Three.", 9, 15}},
    {"One. Two\nThree.", Question::Before, 9, QAccessible::SentenceBoundary, {"Two\n", 5, 9}},
    {"One. Two\nThree.", Question::Before, 5, QAccessible::SentenceBoundary, {"One. ", 0, 5}},
    // The whole text, and offsets outside it.
    {"a\nb", Question::At, 1, QAccessible::NoBoundary, {"a\nb", 0, 3}},
    {"a\nb", Question::Before, 3, QAccessible::NoBoundary, {"", -1, -1}},
    {"a\nb", Question::At, 4, QAccessible::WordBoundary, {"", -1, -1}},
    {"a\nb", Question::After, -3, QAccessible::LineBoundary, {"", -1, -1}},
    {"a\nb", Question::Before, 0, QAccessible::CharBoundary, {"", -1, -1}},
    {"", Question::At, 0, QAccessible::LineBoundary, {"", -1, -1}},
};

TEST_F(AccessibleTextItems, OneTableOnTheSingleLineAndTheMultiLineText) {
  QLineEdit field;
  QAccessibleTextInterface& single = text_of(field);
  for (const Case& c : CASES) {
    const QString content = QString::fromUtf8(c.text);
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << name_of(c.question) << "(" << c.offset << ", "
                                    << name_of(c.boundary) << ")");
    field.setText(content);
    ASSERT_EQ(field.text(), content);
    EXPECT_EQ(ask(single, c.question, c.offset, c.boundary), c.expected) << "single line";
    const auto edit = unwrapped(content);
    EXPECT_EQ(ask(text_of(*edit), c.question, c.offset, c.boundary), c.expected) << "multi-line";
  }
}

// A multi-line text reads only the paragraphs around an offset: its answers are those of its
// whole text, where items run over blank lines, start a paragraph or end the text.
TEST_F(AccessibleTextItems, AMultiLineTextAnswersAsItsWholeText) {
  const std::vector<QString> texts = {
      QStringLiteral("kind: Pod\nmetadata:\n  name: web-01 \n\nspec: {}\n"),
      QStringLiteral("\n\n  leading spaces. After.\n\n\n...x y\n"),
      QStringLiteral("One. Two\nThree? Four!\n\nFive") + QString(40, QLatin1Char('\n')) + QStringLiteral("   six."),
      QString::fromUtf8("grüße aus Köln\n日本語のテキスト。次\nok \U0001F642 done\n\U0001F642"),
      QStringLiteral("a\nb\nc\n"),
      QStringLiteral(" "),
  };
  for (const QString& content : texts) {
    SCOPED_TRACE(content.toStdString());
    const auto edit = unwrapped(content);
    QAccessibleTextInterface& text = text_of(*edit);
    ASSERT_EQ(text.characterCount(), content.size());
    for (const Question question : QUESTIONS) {
      for (const Boundary boundary : BOUNDARIES) {
        // The single line's rule for lines is its line feeds: unwrapped, those are the lines.
        const Boundary whole_boundary = boundary == QAccessible::ParagraphBoundary ? QAccessible::LineBoundary : boundary;
        for (int offset = -1; offset <= content.size() + 1; ++offset) {
          SCOPED_TRACE(testing::Message() << name_of(question) << "(" << offset << ", " << name_of(boundary) << ")");
          EXPECT_EQ(ask(text, question, offset, boundary), of_whole_text(content, question, offset, whole_boundary));
        }
      }
    }
  }
}

// Lines are those the view shows: a wrapped paragraph gives each of its lines, the last with
// the paragraph's line feed, and read on with "after" the lines come in order and end.
TEST_F(AccessibleTextItems, AWrappedParagraphIsReadLineByLine) {
  QPlainTextEdit edit;
  edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit.resize(160, 300);
  const QString content = QStringLiteral(
      "message: the pod was evicted because the node ran low on memory and disk\nreason: Evicted");
  edit.setPlainText(content);
  edit.show();
  QAccessibleTextInterface& text = text_of(edit);

  std::vector<Answer> lines{ask(text, Question::At, 0, QAccessible::LineBoundary)};
  for (int guard = 0; guard < 100; ++guard) {
    const Answer next = ask(text, Question::After, lines.back().start, QAccessible::LineBoundary);
    if (next.start < 0) break;
    lines.push_back(next);
  }
  ASSERT_GT(lines.size(), 3U) << "the first paragraph wraps";
  QString joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].start, joined.size());
    EXPECT_FALSE(lines[i].text.isEmpty());
    EXPECT_EQ(lines[i].text.count(QLatin1Char('\n')), lines[i].text.endsWith(QLatin1Char('\n')) ? 1 : 0);
    joined += lines[i].text;
  }
  EXPECT_EQ(joined, content);
  EXPECT_TRUE(lines[lines.size() - 2].text.endsWith(QStringLiteral("memory and disk\n")));
  EXPECT_EQ(lines.back().text, QStringLiteral("reason: Evicted"));
  // Read back with "before", the same lines.
  for (std::size_t i = lines.size() - 1; i > 0; --i) {
    EXPECT_EQ(ask(text, Question::Before, lines[i].start, QAccessible::LineBoundary), lines[i - 1]);
  }
  // A paragraph is still the whole paragraph.
  EXPECT_EQ(ask(text, Question::At, 3, QAccessible::ParagraphBoundary).end, content.indexOf(QLatin1Char('\n')) + 1);
}

// Qt's own interface of a plain text edit gives the line at an offset for the line after it:
// the reason the program answers itself. Should a Qt release answer rightly, this fails, and
// the program's items can go.
TEST_F(AccessibleTextItems, QtsOwnMultiLineInterfaceGivesTheLineAtForTheLineAfter) {
  QAccessible::removeFactory(controls::accessible::plain_text_edit::factory);
  const auto edit = unwrapped(QString::fromUtf8(YAML));
  QAccessibleTextInterface& qts = text_of(*edit);
  QAccessible::installFactory(controls::accessible::plain_text_edit::factory);
  EXPECT_EQ(ask(qts, Question::After, 0, QAccessible::LineBoundary), ask(qts, Question::At, 0, QAccessible::LineBoundary));
}

}  // namespace
