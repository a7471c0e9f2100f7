// What assistive tools see of a multi-line text besides its items: Qt's own answers to every
// other question (the places of its characters as the view draws them among them), offsets
// from a client checked, no edit of a read-only text, and a deletion told as the characters
// deleted.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controls/accessible/plain_text_edit.h"
#include "app/controls/accessible/removed_text.h"
#include "app/controls/style.h"
#include "app/panels/entity/yaml_editor.h"
#include "ui/accessible_names.h"
#include "ui/told_changes.h"

namespace {

namespace plain_text_edit = controls::accessible::plain_text_edit;

// Qt's own interface of `widget`: asked while the program's factory is away.
QAccessibleInterface& qts_accessible_of(QWidget& widget) {
  QAccessible::removeFactory(plain_text_edit::factory);
  QAccessibleInterface& iface = ui_test::accessible_text_of(widget);
  QAccessible::installFactory(plain_text_edit::factory);
  return iface;
}

class AccessiblePlainTextEdit : public testing::Test {
 protected:
  void SetUp() override { plain_text_edit::install(); }
};

// Forty lines of spaces with one `W` on line 30 at column 7, drawn red on white.
std::unique_ptr<QPlainTextEdit> with_one_mark() {
  auto edit = std::make_unique<QPlainTextEdit>();
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setCursorWidth(0);
  QPalette colours = edit->palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::red);
  edit->setPalette(colours);
  QStringList lines;
  for (int line = 0; line < 40; ++line) lines << QString(12, QLatin1Char(' '));
  lines[30][7] = QLatin1Char('W');
  edit->setPlainText(lines.join(QLatin1Char('\n')));
  edit->resize(240, 160);
  return edit;
}

// The box of the pixels drawn in red, in the widget's coordinates.
QRect ink_of(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.red() > 200 && pixel.green() < 160 && pixel.blue() < 160) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

QRect in_widget(const QWidget& widget, const QRect& global) {
  return {widget.mapFromGlobal(global.topLeft()), global.size()};
}

// Scrolled so that line 30 shows in the view's middle: it is drawn far from the text's top.
void scroll_to_mark(QPlainTextEdit& edit) {
  edit.show();
  edit.verticalScrollBar()->setValue(26);
  QCoreApplication::processEvents();
}

TEST_F(AccessiblePlainTextEdit, ACharacterIsPlacedWhereTheViewDrawsIt) {
  const auto edit = with_one_mark();
  scroll_to_mark(*edit);
  const int mark = static_cast<int>(edit->toPlainText().indexOf(QLatin1Char('W')));
  const QRect ink = ink_of(*edit);
  ASSERT_FALSE(ink.isEmpty());
  const QRect place = in_widget(*edit, ui_test::accessible_text_of(*edit).textInterface()->characterRect(mark));
  EXPECT_TRUE(place.contains(ink)) << "drawn at " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                   << ink.height() << "; told at " << place.x() << "," << place.y() << " "
                                   << place.width() << "x" << place.height();
  EXPECT_LT(place.width(), 3 * ink.width());
}

// The point a quarter into a character's place is that character, on every line in sight, for
// a view scrolled down and to the right.
TEST_F(AccessiblePlainTextEdit, ThePointInACharactersPlaceIsThatCharacter) {
  QPlainTextEdit edit;
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList lines;
  for (int line = 0; line < 40; ++line) lines << QStringLiteral("line %1: pod-%1 Running 3/3 restarts=0 age=5m").arg(line);
  edit.setPlainText(lines.join(QLatin1Char('\n')));
  edit.resize(200, 120);
  edit.show();
  edit.verticalScrollBar()->setValue(20);
  edit.horizontalScrollBar()->setValue(40);
  QCoreApplication::processEvents();
  QAccessibleTextInterface& text = *ui_test::accessible_text_of(edit).textInterface();
  const QRect view(edit.viewport()->mapToGlobal(QPoint(0, 0)), edit.viewport()->size());
  int checked = 0;
  for (int offset = 0; offset < text.characterCount(); ++offset) {
    const QRect place = text.characterRect(offset);
    const QPoint point = place.topLeft() + QPoint(place.width() / 4, place.height() / 2);
    if (!view.contains(place) || text.text(offset, offset + 1) == QStringLiteral("\n")) continue;
    SCOPED_TRACE(offset);
    EXPECT_EQ(text.offsetAtPoint(point), offset);
    ++checked;
  }
  EXPECT_GT(checked, 50);
  EXPECT_EQ(text.offsetAtPoint(view.topLeft() - QPoint(5, 5)), -1);
}

// A text with formats of its own, a selection and a caret, made twice: once for the program's
// interface, once for Qt's.
std::unique_ptr<QPlainTextEdit> formatted() {
  auto edit = std::make_unique<QPlainTextEdit>();
  edit->setPlainText(QStringLiteral("kind: Pod\nmetadata:\n  name: web-01\n"));
  QTextCursor cursor(edit->document());
  cursor.setPosition(0);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setForeground(QColor(10, 20, 30));
  bold.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  cursor.mergeCharFormat(bold);
  cursor.setPosition(12);
  cursor.setPosition(19, QTextCursor::KeepAnchor);
  QTextCharFormat marked;
  marked.setBackground(QColor(200, 100, 50));
  marked.setFontItalic(true);
  marked.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  cursor.mergeCharFormat(marked);
  QTextCursor selection = edit->textCursor();
  selection.setPosition(22);
  selection.setPosition(15, QTextCursor::KeepAnchor);
  edit->setTextCursor(selection);
  edit->resize(300, 200);
  return edit;
}

// Every question but the items and the places keeps Qt's answer.
TEST_F(AccessiblePlainTextEdit, KeepsQtsAnswersToEveryOtherQuestion) {
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "editable");
    const auto ours_edit = formatted();
    const auto qts_edit = formatted();
    ours_edit->setReadOnly(read_only);
    qts_edit->setReadOnly(read_only);
    QAccessibleInterface& ours = ui_test::accessible_text_of(*ours_edit);
    QAccessibleInterface& qts = qts_accessible_of(*qts_edit);
    EXPECT_EQ(ours.role(), qts.role());
    EXPECT_EQ(ours.state(), qts.state());
    for (const auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
      EXPECT_EQ(ours.text(t), qts.text(t));
    }
    EXPECT_EQ(ours.childCount(), qts.childCount());
    EXPECT_EQ(ours.editableTextInterface() != nullptr, qts.editableTextInterface() != nullptr);

    QAccessibleTextInterface& a = *ours.textInterface();
    QAccessibleTextInterface& b = *qts.textInterface();
    const int count = b.characterCount();
    ASSERT_EQ(a.characterCount(), count);
    EXPECT_EQ(a.cursorPosition(), b.cursorPosition());
    EXPECT_EQ(a.selectionCount(), b.selectionCount());
    int a_start = 0;
    int a_end = 0;
    int b_start = 0;
    int b_end = 0;
    a.selection(0, &a_start, &a_end);
    b.selection(0, &b_start, &b_end);
    EXPECT_EQ(std::pair(a_start, a_end), std::pair(b_start, b_end));
    for (int start = 0; start <= count; ++start) {
      for (int end = start; end <= count; ++end) ASSERT_EQ(a.text(start, end), b.text(start, end));
    }
    for (int offset = -2; offset <= count; ++offset) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(a.attributes(offset, &a_start, &a_end), b.attributes(offset, &b_start, &b_end));
      EXPECT_EQ(std::pair(a_start, a_end), std::pair(b_start, b_end));
      const QRect place = a.characterRect(offset);
      EXPECT_EQ(place, b.characterRect(offset));
      const QPoint inside = place.topLeft() + QPoint(place.width() / 4, place.height() / 2);
      EXPECT_EQ(a.offsetAtPoint(inside), b.offsetAtPoint(inside));
    }

    a.setSelection(0, 3, 9);
    b.setSelection(0, 3, 9);
    a.selection(0, &a_start, &a_end);
    b.selection(0, &b_start, &b_end);
    EXPECT_EQ(std::pair(a_start, a_end), std::pair(b_start, b_end));
    a.removeSelection(0);
    b.removeSelection(0);
    EXPECT_EQ(a.selectionCount(), b.selectionCount());
    a.setCursorPosition(7);
    b.setCursorPosition(7);
    EXPECT_EQ(a.cursorPosition(), b.cursorPosition());

    if (!read_only) {
      QAccessibleEditableTextInterface& edit_a = *ours.editableTextInterface();
      QAccessibleEditableTextInterface& edit_b = *qts.editableTextInterface();
      edit_a.insertText(5, QStringLiteral(" v1"));
      edit_b.insertText(5, QStringLiteral(" v1"));
      edit_a.replaceText(0, 4, QStringLiteral("Kind"));
      edit_b.replaceText(0, 4, QStringLiteral("Kind"));
      edit_a.deleteText(10, 14);
      edit_b.deleteText(10, 14);
      EXPECT_EQ(ours_edit->toPlainText(), qts_edit->toPlainText());
      ours.setText(QAccessible::Value, QStringLiteral("new"));
      qts.setText(QAccessible::Value, QStringLiteral("new"));
      EXPECT_EQ(ours_edit->toPlainText(), qts_edit->toPlainText());
    }
  }
}

// A read-only text (the Logs page, a detail page's value) takes no edit from a client, where
// Qt's own interface edits it.
TEST_F(AccessiblePlainTextEdit, AReadOnlyTextTakesNoEdit) {
  QPlainTextEdit edit;
  edit.setPlainText(QStringLiteral("log line one\nlog line two"));
  edit.setReadOnly(true);
  QAccessibleEditableTextInterface* editable = ui_test::accessible_text_of(edit).editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->deleteText(0, 4);
  editable->insertText(0, QStringLiteral("forged "));
  editable->replaceText(0, 3, QStringLiteral("LOG"));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("log line one\nlog line two"));
}

// Offsets at the ends of an int are answered without arithmetic on them: no item, no place, no
// edit, the text clamped.
TEST_F(AccessiblePlainTextEdit, OffsetsFromAClientAreCheckedBeforeUse) {
  QPlainTextEdit edit;
  const QString content = QStringLiteral("kind: Pod\nspec: {}");
  edit.setPlainText(content);
  QAccessibleInterface& iface = ui_test::accessible_text_of(edit);
  QAccessibleTextInterface& text = *iface.textInterface();
  QAccessibleEditableTextInterface& editable = *iface.editableTextInterface();
  const int count = text.characterCount();
  for (const int offset : {INT_MIN, INT_MIN + 1, -3, count + 1, INT_MAX - 1, INT_MAX}) {
    SCOPED_TRACE(offset);
    for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
      int start = 0;
      int end = 0;
      EXPECT_EQ(text.textAtOffset(offset, boundary, &start, &end), QString());
      EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
      EXPECT_EQ(text.textBeforeOffset(offset, boundary, &start, &end), QString());
      EXPECT_EQ(text.textAfterOffset(offset, boundary, &start, &end), QString());
    }
    EXPECT_EQ(text.characterRect(offset), QRect());
    int start = 0;
    int end = 0;
    text.attributes(offset, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1));
    text.setSelection(0, offset, 3);
    text.setSelection(0, 3, offset);
    EXPECT_EQ(text.selectionCount(), 0);
    text.setCursorPosition(offset);
    editable.deleteText(offset, 3);
    editable.deleteText(3, offset);
    editable.insertText(offset, QStringLiteral("x"));
    editable.replaceText(offset, 3, QStringLiteral("x"));
  }
  EXPECT_EQ(edit.toPlainText(), content);
  EXPECT_EQ(text.text(INT_MIN, INT_MAX), content);
  EXPECT_EQ(text.text(INT_MAX, INT_MIN), QString());
  editable.deleteText(INT_MIN, INT_MAX);
  EXPECT_EQ(edit.toPlainText(), content);
}

// Typed and taken back with Backspace at a line's end in the YAML editor: each deletion is told
// as the character deleted (Qt tells a space for each); a selection deleted, as its text with
// its line feed; a new text, as the old text going.
TEST_F(AccessiblePlainTextEdit, ADeletionIsToldAsTheCharactersDeleted) {
  ui_test::ToldChanges told;
  panels::entity::Yaml editor(controls::style::Style::dark());
  editor.set_loaded_text(QStringLiteral("kind: Pod\nspec: {}\n"));
  editor.show();
  editor.setFocus();
  ui_test::accessible_text_of(editor);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(9);
  editor.setTextCursor(cursor);
  auto& changes = told.changes;
  changes.clear();

  QTest::keyClicks(&editor, QStringLiteral("hello"));
  for (int i = 0; i < 5; ++i) QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(changes, (std::vector<std::string>{"+h", "+e", "+l", "+l", "+o", "-o", "-l", "-l", "-e", "-h"}));

  changes.clear();
  QTest::keyClick(&editor, Qt::Key_Return);
  cursor.setPosition(6);
  cursor.setPosition(12, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
  QTest::keyClick(&editor, Qt::Key_Delete);
  EXPECT_EQ(changes, (std::vector<std::string>{"+\n", "-Pod\n\ns"}));

  changes.clear();
  editor.set_loaded_text(QStringLiteral("new: text"));
  EXPECT_EQ(changes, (std::vector<std::string>{"-kind: pec: {}\n", "+new: text"}));
}

// A text emptied is told as its characters going, whether the editor is given an empty text or
// cleared; a text the editor held before a screen reader came is told right once it is there.
TEST_F(AccessiblePlainTextEdit, AClearedTextIsToldAsItsCharactersRemoved) {
  panels::entity::Yaml editor(controls::style::Style::dark());
  editor.set_loaded_text(QStringLiteral("kind: Pod\n"));
  editor.show();
  ui_test::accessible_text_of(editor);
  QTextCursor(editor.document()).insertText(QStringLiteral("# before\n"));

  ui_test::ToldChanges told;
  auto& changes = told.changes;
  // Qt tells the new, empty document coming and going as changes of nothing: they tell nothing.
  const auto without_nothing = [&] {
    std::erase_if(changes, [](const std::string& change) { return change.size() == 1; });
    return changes;
  };
  editor.set_loaded_text(QString());
  EXPECT_EQ(without_nothing(), (std::vector<std::string>{"-# before\nkind: Pod\n"}));

  changes.clear();
  editor.set_loaded_text(QStringLiteral("a: 1\nb: 2"));
  editor.clear();
  editor.set_loaded_text(QStringLiteral("c"));
  EXPECT_EQ(without_nothing(), (std::vector<std::string>{"+a: 1\nb: 2", "-a: 1\nb: 2", "+c"}));
}

// Lines added to a read-only text (the Logs page's) are told with the line feed before them, as
// the text has it, not Qt's paragraph separator.
TEST_F(AccessiblePlainTextEdit, AnAddedLineIsToldWithItsLineFeed) {
  ui_test::ToldChanges told;
  QPlainTextEdit edit;
  edit.setReadOnly(true);
  edit.show();
  ui_test::accessible_text_of(edit);
  QTextCursor cursor(edit.document());
  cursor.insertText(QStringLiteral("first"));
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("second"));
  EXPECT_EQ(told.changes, (std::vector<std::string>{"+first", "+\n", "+second"}));
}

// What is told of each edit, replayed on the text as it was, is the text read back: Return after
// an empty last line (Qt tells a space past the end going before the line feed), and edits to
// an editor that does not show (Qt tells what goes as spaces), whether a screen reader asked
// about it before or hears of it first by its change.
TEST_F(AccessiblePlainTextEdit, EditsAreToldAsTheyHappened) {
  struct Case {
    const char* name;
    QString text;
    bool showing;
    bool asked_before;
    // Through the editable interface where a screen reader asked about the editor before.
    std::function<void(panels::entity::Yaml&, QAccessibleEditableTextInterface*)> edit;
    QString expected;
  };
  const auto caret_at = [](QPlainTextEdit& edit, int position) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
  };
  const auto remove = [](QPlainTextEdit& edit, int from, int to) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  };
  const Case cases[] = {
      {"Return after an empty last line", QStringLiteral("abc\n"), true, true,
       [&](panels::entity::Yaml& editor, QAccessibleEditableTextInterface*) {
         caret_at(editor, 4);
         QTest::keyClick(&editor, Qt::Key_Return);
         QTest::keyClick(&editor, Qt::Key_Return);
         QTest::keyClicks(&editor, QStringLiteral("d"));
         QTest::keyClick(&editor, Qt::Key_Backspace);
         QTest::keyClick(&editor, Qt::Key_Backspace);
       },
       QStringLiteral("abc\n\n")},
      {"Return in an empty text", QString(), true, true,
       [&](panels::entity::Yaml& editor, QAccessibleEditableTextInterface*) {
         caret_at(editor, 0);
         QTest::keyClick(&editor, Qt::Key_Return);
       },
       QStringLiteral("\n")},
      {"edits to an editor that does not show", QStringLiteral("kind: Pod\nspec: {}\n"), false, true,
       [&](panels::entity::Yaml& editor, QAccessibleEditableTextInterface* editable) {
         editable->deleteText(6, 9);
         editable->insertText(6, QStringLiteral("Job"));
         remove(editor, 10, 19);
         editable->replaceText(0, 4, QStringLiteral("Kind"));
       },
       QStringLiteral("Kind: Job\n")},
      {"edits to an editor no one asked about", QStringLiteral("kind: Pod\n"), false, false,
       [&](panels::entity::Yaml& editor, QAccessibleEditableTextInterface*) {
         QTextCursor(editor.document()).insertText(QStringLiteral("# a\n"));
         remove(editor, 10, 13);
         remove(editor, 0, 2);
       },
       QStringLiteral("a\nkind: \n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels::entity::Yaml editor(controls::style::Style::dark());
    editor.set_loaded_text(c.text);
    if (c.showing) {
      editor.show();
      editor.setFocus();
    }
    ui_test::ToldChanges told(&editor);
    QAccessibleEditableTextInterface* editable = nullptr;
    if (c.asked_before) editable = ui_test::accessible_text_of(editor).editableTextInterface();
    c.edit(editor, editable);
    QAccessibleTextInterface& text = *ui_test::accessible_text_of(editor).textInterface();
    const QString read_back = text.text(0, text.characterCount());
    EXPECT_EQ(read_back.toStdString(), c.expected.toStdString());
    const auto replayed = told.replayed_on(c.text);
    EXPECT_EQ(replayed.value_or(QString()).toStdString(), read_back.toStdString())
        << (replayed.has_value() ? std::string() : replayed.error());
  }
}

// Thousands of random edits (keys, selections replaced, pastes with every kind of line break,
// a screen reader's edits, new texts, the editor hidden and shown again): what is told, replayed
// on the text as it was, is the text read back after each edit.
TEST_F(AccessiblePlainTextEdit, RandomEditsAreToldAsTheyHappened) {
  std::mt19937 random(7);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const QString pieces[] = {QStringLiteral("a"),  QStringLiteral(" "),      QStringLiteral("\n"),
                            QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator), QString(QChar::LineSeparator),
                            QStringLiteral("\t"), QString::fromUtf8("e\u0301"), QString::fromUtf8("\U0001F642")};
  const auto some_text = [&] {
    QString text;
    for (int i = pick(6); i >= 0; --i) text += pieces[pick(static_cast<int>(std::size(pieces)))];
    return text;
  };
  panels::entity::Yaml editor(controls::style::Style::dark());
  const QString first = QStringLiteral("kind: Pod\n\n");
  editor.set_loaded_text(first);
  editor.show();
  ui_test::ToldChanges told(&editor);
  QAccessibleInterface& iface = ui_test::accessible_text_of(editor);
  QAccessibleTextInterface& text = *iface.textInterface();
  QAccessibleEditableTextInterface& editable = *iface.editableTextInterface();
  const auto random_offset = [&] { return pick(text.characterCount() + 1); };
  const auto caret_at = [&](int position, QTextCursor::MoveMode mode) {
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(std::min(position, text.characterCount()), mode);
    editor.setTextCursor(cursor);
  };
  const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_X, Qt::Key_Space, Qt::Key_End};
  QString before = first;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(8)) {
      case 0:
      case 1:
        QTest::keyClick(&editor, keys[pick(static_cast<int>(std::size(keys)))]);
        break;
      case 2:
        caret_at(random_offset(), QTextCursor::MoveAnchor);
        if (pick(2) == 0) caret_at(random_offset(), QTextCursor::KeepAnchor);
        break;
      case 3:
        editor.insertPlainText(some_text());
        break;
      case 4: {
        const int from = random_offset();
        const int to = random_offset();
        editable.replaceText(std::min(from, to), std::max(from, to), some_text());
        break;
      }
      case 5:
        editable.deleteText(random_offset(), random_offset());
        break;
      case 6:
        if (pick(20) == 0) editor.set_loaded_text(some_text());
        break;
      default:
        editor.setVisible(!editor.isVisible());
        break;
    }
    const QString read_back = text.text(0, text.characterCount());
    const auto replayed = told.replayed_on(before);
    ASSERT_TRUE(replayed.has_value()) << "step " << step << ": " << replayed.error();
    ASSERT_EQ(replayed->toStdString(), read_back.toStdString()) << "step " << step;
    told.edits.clear();
    before = read_back;
  }
}

}  // namespace
