// The YAML page's editor: its text read back exactly, colours that follow the text and survive
// text that does not parse, line numbers, undo and the edited mark, and the YAML check before a save.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "app/controls/style.h"
#include "app/panels/entity/save_answer.h"
#include "background/entity/entity.h"
#include "kube/object.h"
#include "kube/yaml.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "app/panels/entity/yaml_ruler.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

using controls::style::Style;
using panels::entity::SourceView;
using panels::entity::Yaml;

// The colour of the character at `pos` of the line.
QColor color_at(const Yaml& editor, int line, int pos) {
  const QTextBlock block = editor.document()->findBlockByNumber(line);
  for (const auto& range : block.layout()->formats()) {
    if (pos >= range.start && pos < range.start + range.length) return range.format.foreground().color();
  }
  return editor.palette().color(QPalette::Text);
}

std::vector<int> numbers(const Yaml& editor) {
  std::vector<int> out;
  for (const auto& label : editor.ruler().visible_labels()) out.push_back(label.number);
  return out;
}

class SourceViewTest : public ::testing::Test {
 protected:
  SourceViewTest() {
    page_.resize(500, 300);
    page_.show();
  }
  Yaml& editor() { return page_.editor(); }

  Style style_ = Style::dark();
  SourceView page_{style_};
};

TEST_F(SourceViewTest, TextIsReadBackExactly) {
  struct Case {
    const char* name;
    QString text;
  };
  const Case cases[] = {
      {"non-breaking space", QStringLiteral("a: \"x\u00A0y\"\n")},
      {"line separator inside a value", QStringLiteral("a: \"x\u2028y\"\n")},
      {"emoji", QStringLiteral("a: \"\U0001F600\"\n")},
      {"no final line break", QStringLiteral("a: 1")},
      {"empty lines", QStringLiteral("a: 1\n\n\nb: 2\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor().set_loaded_text(c.text);
    EXPECT_EQ(page_.text(), c.text);
    EXPECT_FALSE(page_.edited());
  }
}

// A screen reader meets the editor by its name, with nothing unnamed on the page.
TEST_F(SourceViewTest, TheEditorIsNamedForAssistiveTools) {
  editor().set_loaded_text(QStringLiteral("apiVersion: v1\nkind: Pod\n"));
  EXPECT_EQ(ui_test::unnamed_controls(page_), std::vector<std::string>{});
  EXPECT_EQ(ui_test::accessible_text_of(editor()).text(QAccessible::Name).toStdString(), "YAML");
}

TEST_F(SourceViewTest, ColoursFollowEditsAndSurviveTextThatDoesNotParse) {
  editor().set_loaded_text(QStringLiteral("replicas: 3\nenabled: true\n"));
  EXPECT_EQ(color_at(editor(), 0, 0), style_.source.key);
  EXPECT_EQ(color_at(editor(), 0, 10), style_.source.text);
  EXPECT_EQ(color_at(editor(), 0, 8), style_.source.text) << "the colon keeps the text colour";
  EXPECT_EQ(color_at(editor(), 1, 9), style_.source.boolean);

  // "enabled: [true" does not parse: the colours stay as they were.
  QTextCursor cursor(editor().document()->findBlockByNumber(1));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 9);
  cursor.insertText(QStringLiteral("["));
  EXPECT_EQ(color_at(editor(), 0, 0), style_.source.key);
  EXPECT_EQ(color_at(editor(), 1, 0), style_.source.key);

  // Closing it parses again: the new value is coloured as a value.
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral("]"));
  EXPECT_EQ(color_at(editor(), 1, 10), style_.source.boolean);
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(QStringLiteral("spec: \"q\"\n"));
  EXPECT_EQ(color_at(editor(), 0, 7), style_.source.quoted);
  EXPECT_EQ(color_at(editor(), 1, 0), style_.source.key);
}

TEST_F(SourceViewTest, RulerNumbersTheLinesOfTheText) {
  struct Case {
    const char* name;
    QString text;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"empty editor", QString(), {1}},
      {"final line break numbers the empty last line", QStringLiteral("a: 1\n"), {1, 2}},
      {"emoji do not shift the numbers", QStringLiteral("a: \"\U0001F600\U0001F600\"\nb: 2\nc: 3"), {1, 2, 3}},
      {"a wrapped line is numbered once", QStringLiteral("a: ") + QString(400, QLatin1Char('x')) + QStringLiteral("\nb: 2"),
       {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor().set_loaded_text(c.text);
    EXPECT_TRUE(ui_test::wait_until([&] { return numbers(editor()) == c.expected; })) << "the ruler numbers the text";
    EXPECT_EQ(numbers(editor()), c.expected);
  }
  // A wrapped line's number stands at its top and the next one below its last row.
  const auto labels = editor().ruler().visible_labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_GT(labels[1].top - labels[0].top, 2 * QFontMetrics(editor().font()).height());
}

TEST_F(SourceViewTest, ScrolledRulerStartsAtTheFirstVisibleLine) {
  QString text;
  for (int i = 1; i <= 200; ++i) text += QStringLiteral("key%1: %1\n").arg(i);
  editor().set_loaded_text(text);
  ASSERT_TRUE(ui_test::wait_until([&] { return editor().verticalScrollBar()->maximum() >= 50; })) << "the text is laid out";
  editor().verticalScrollBar()->setValue(50);
  ASSERT_TRUE(ui_test::wait_until([&] {
    const auto numbered = numbers(editor());
    return !numbered.empty() && numbered.front() > 1;
  })) << "the ruler follows the scroll";
  const auto shown = numbers(editor());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), editor().first_visible_block().blockNumber() + 1);
  EXPECT_GT(shown.front(), 1);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1);
}

TEST_F(SourceViewTest, UndoReturnsToTheLoadedTextAndClearsTheEditedMark) {
  editor().set_loaded_text(QStringLiteral("replicas: 1\n"));
  editor().setFocus();
  editor().moveCursor(QTextCursor::End);
  ui_test::type(&editor(), QStringLiteral("x: 2"));
  EXPECT_TRUE(page_.edited());
  EXPECT_EQ(page_.text(), QStringLiteral("replicas: 1\nx: 2"));
  ui_test::key(&editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(page_.text(), QStringLiteral("replicas: 1\n"));
  EXPECT_FALSE(page_.edited());
}

// After a save the page shows what the server stored and saves from there; text typed while
// the save ran stays, with the base it was typed over.
TEST_F(SourceViewTest, ASaveShowsTheStoredTextOnlyWhereTheSentTextIsStillShown) {
  editor().set_loaded_text(QStringLiteral("a: 1\n"));
  QTextCursor(editor().document()).insertText(QStringLiteral("b: 2\n"));
  const QString sent = page_.text();
  const QString stored = QStringLiteral("b: 2\na: 1\nversion: 2\n");
  editor().rebase(QStringLiteral("something else"), stored);
  EXPECT_TRUE(page_.edited());
  EXPECT_EQ(page_.text(), sent);
  EXPECT_EQ(editor().base(), QStringLiteral("a: 1\n"));
  editor().rebase(sent, stored);
  EXPECT_FALSE(page_.edited());
  EXPECT_EQ(page_.text(), stored);
  EXPECT_EQ(editor().base(), stored);
}

// Values holding characters that Qt's text document takes for paragraph breaks (U+FDD0, U+FDD1,
// U+2029), that it rewrites when asked for plain text (U+2028, U+00A0), or that reorder what the
// user reads (U+202E) show as escapes where they would break or hide, and a save after an edit
// elsewhere sends every one of them back unchanged.
TEST_F(SourceViewTest, ValuesTheUserDidNotTouchAreSavedUnchanged) {
  const std::string values[] = {"frame\uFDD0mark\uFDD1end", "para\u2029graph", "line\u2028sep",
                                "no\u00A0break", "invoice\u202Efdp.exe", "both\u202E\uFDD0\u00A0\u2028\nlines"};
  std::string json = R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"odd","namespace":"shop","labels":{"keep":"x")";
  std::string data;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    data += (i > 0 ? "," : "") + ("\"v" + std::to_string(i) + "\":");
    kube::append_json_string(data, values[i]);
  }
  json += R"(}},"data":{)" + data + "}}";
  const auto object = kube::Object::parse(json);
  ASSERT_TRUE(object.has_value());
  editor().reload(::entity::Entity(::entity::Entity::ConfigMap{*object}));

  // The document has one block per line of the text, and nothing hidden or reversing in it.
  const QString shown = page_.text();
  EXPECT_EQ(editor().document()->blockCount(), shown.count(QLatin1Char('\n')) + 1);
  for (const char16_t c : {u'\uFDD0', u'\uFDD1', u'\u2029', u'\u2028', u'\u202E'}) {
    EXPECT_FALSE(shown.contains(QChar(c))) << std::hex << static_cast<int>(c);
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("invoice\\u202Efdp.exe"))) << shown.toStdString();

  // The user changes another value and saves.
  const QString label = QStringLiteral("keep: x");
  QTextCursor cursor(editor().document()->find(label));
  ASSERT_FALSE(cursor.isNull());
  cursor.insertText(QStringLiteral("keep: changed"));
  const auto saved = kube::yaml::to_json(page_.text().toStdString());
  ASSERT_TRUE(saved.has_value()) << saved.error().message;
  const auto back = kube::Object::parse(*saved);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->metadata()["labels"]["keep"].string(), "changed");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back->value()["data"]["v" + std::to_string(i)].string(), values[i]);
  }
}

// A paste from a clipboard with nothing in it (empty, or its owner gone) changes nothing; Qt 6.4
// alone would read a format it does not have and crash.
TEST_F(SourceViewTest, APasteOfNothingChangesNothing) {
  const QString loaded = QStringLiteral("apiVersion: v1\nkind: Pod\n");
  editor().set_loaded_text(loaded);
  editor().setFocus();
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  ui_test::key(&editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(page_.text(), loaded);
  EXPECT_FALSE(page_.edited());

  QGuiApplication::clipboard()->setText(QStringLiteral("# pasted\n"));
  ui_test::key(&editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(page_.text(), QStringLiteral("# pasted\n") + loaded);
  QGuiApplication::clipboard()->clear();
}

TEST(YamlCheck, RefusedTextNamesLineAndColumn) {
  struct Case {
    const char* text;
    const char* expected;  // a part of the error; empty: no error
  };
  const Case cases[] = {
      {"a: 1\nb: [2, 3]\n", ""},
      {"a: 1\nb: [2, 3\n", "line 3, column 1"},
      {"a: 1\n  b: 2\n", "line 1, column 4"},
      {"a: 1\na: 2\n", "line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto error = panels::entity::yaml_error(c.text);
    if (std::string(c.expected).empty()) {
      EXPECT_FALSE(error.has_value()) << *error;
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    }
  }
}

}  // namespace
