// What assistive tools read of a value's view: the value itself at its own offsets, whatever
// blocks the view's document holds it in (a long line as pieces, "\r\n" as one separator), and
// its changes told as the value before and after.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <random>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/elements/common/resize_text_view.h"
#include "row_probe.h"
#include "ui/accessible_names.h"
#include "ui/told_changes.h"
#include "ui/ui_actions.h"

namespace {

using elements::common::text_field::ResizeTextView;

struct Item {
  QString text;
  int start = -1;
  int end = -1;
};

Item line_at(QAccessibleTextInterface& text, int offset) {
  Item item;
  item.text = text.textAtOffset(offset, QAccessible::LineBoundary, &item.start, &item.end);
  return item;
}

// A value's view on a page of `width` pixels, its text laid out and wrapped where the value does,
// after a field the focus comes from.
struct Page {
  explicit Page(int width) : field(new QLineEdit), view(new ResizeTextView(QColor(250, 250, 250), 14)) {
    auto* layout = new QVBoxLayout(&widget);
    layout->addWidget(field);
    layout->addWidget(view);
    layout->addStretch(1);
    widget.resize(width, 1000);
    widget.show();
  }

  // False when the view does not settle within the wait's bound.
  bool show(const QString& value) {
    view->set_text(value);
    return ui_test::wait_until([&] {
      return view->height() == view->heightForWidth(view->width()) &&
             elements_test::rows_that_end_short(elements_test::rows_in_sight(*view), *view).isEmpty();
    });
  }

  QWidget widget;
  QLineEdit* field;
  ResizeTextView* view;
};

class AccessibleTextView : public testing::Test {
 protected:
  void SetUp() override { controls::accessible::install(); }
};

const QString SEPARATOR(QChar::ParagraphSeparator);

// A screen reader reading a value line by line gets the value, and each line it reads is a row
// the view draws; it moves the caret and selects at the value's offsets, finds each character
// where the view draws it, and reads a word or a line as one wherever the view's pieces end.
TEST_F(AccessibleTextView, AValueIsReadAsItIs) {
  const QString long_words = elements_test::short_words(4'500);
  struct Case {
    const char* name;
    QString value;
    QString long_line;  // the first, as the paragraph it is
  };
  const Case cases[] = {
      {"one line of 5,202 characters", elements_test::short_words(5'202), elements_test::short_words(5'202)},
      {"long lines between line breaks of each kind",
       QStringLiteral("first\r\n") + long_words + QStringLiteral("\rmiddle\n") + long_words + SEPARATOR +
           QStringLiteral("last"),
       long_words + QLatin1Char('\r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page(700);
    ASSERT_TRUE(page.show(c.value)) << "the view shows the value";
    QAccessibleInterface& iface = ui_test::accessible_text_of(*page.view);
    QAccessibleTextInterface& text = *iface.textInterface();
    const int length = static_cast<int>(c.value.size());
    EXPECT_EQ(text.characterCount(), length);
    EXPECT_EQ(text.text(0, length).toStdString(), c.value.toStdString());
    EXPECT_EQ(iface.text(QAccessible::Value).toStdString(), c.value.toStdString());

    // Line after line, each read at the end of the one before, and from the line before.
    std::vector<Item> lines;
    for (int offset = 0; offset < length;) {
      const Item line = line_at(text, offset);
      ASSERT_EQ(line.start, offset);
      ASSERT_GT(line.end, line.start);
      ASSERT_EQ(line.text.toStdString(), c.value.mid(line.start, line.end - line.start).toStdString());
      if (!lines.empty()) {
        Item before;
        before.text = text.textBeforeOffset(offset, QAccessible::LineBoundary, &before.start, &before.end);
        EXPECT_EQ(std::pair(before.start, before.end), std::pair(lines.back().start, lines.back().end));
        Item after;
        after.text = text.textAfterOffset(lines.back().start, QAccessible::LineBoundary, &after.start, &after.end);
        EXPECT_EQ(std::pair(after.start, after.end), std::pair(line.start, line.end));
      }
      lines.push_back(line);
      offset = line.end;
    }
    // The lines in sight are the rows drawn, each with the line break that ends it, if any.
    const QStringList rows = elements_test::texts_of(elements_test::rows_in_sight(*page.view));
    ASSERT_GE(lines.size(), static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      QString line = lines[static_cast<std::size_t>(i)].text;
      while (!line.isEmpty() && (line.back() == QLatin1Char('\n') || line.back() == QLatin1Char('\r') ||
                                 line.back() == QChar::ParagraphSeparator)) {
        line.chop(1);
      }
      EXPECT_EQ(line.toStdString(), rows[i].toStdString());
    }

    // The caret and the selection at the text's offsets.
    const int far = length - 700;
    text.setCursorPosition(far);
    EXPECT_EQ(text.cursorPosition(), far);
    EXPECT_EQ(page.view->document()->characterAt(page.view->textCursor().position()), c.value[far]);
    text.setSelection(0, 1500, far);
    int start = 0;
    int end = 0;
    text.selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1500, far));
    page.view->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.value.mid(1500, far - 1500).toStdString());
    text.setCursorPosition(0);

    // Each character in sight is placed where the view draws it, and found there.
    QWidget& viewport = *page.view->viewport();
    const QRect sight(viewport.mapToGlobal(QPoint(0, 0)), viewport.size());
    int placed = 0;
    for (int offset = 0; offset < length; ++offset) {
      const QChar character = c.value[offset];
      if (!character.isLetter()) continue;
      const QRect place = text.characterRect(offset);
      if (!sight.contains(place)) continue;
      const QPoint inside = place.topLeft() + QPoint(place.width() / 4, place.height() / 2);
      ASSERT_EQ(page.view->document()->characterAt(page.view->cursorForPosition(viewport.mapFromGlobal(inside)).position()),
                character)
          << "at " << offset;
      ASSERT_EQ(text.offsetAtPoint(inside), offset);
      ++placed;
    }
    EXPECT_GT(placed, 1000);

    // Every word is read whole, and the long line as one paragraph.
    const auto long_line = static_cast<int>(c.value.indexOf(c.long_line));
    const auto words_end = long_line + static_cast<int>(c.long_line.trimmed().size());
    for (int start = long_line; start < words_end;) {
      int end = static_cast<int>(c.value.indexOf(QLatin1Char(' '), start));
      if (end < 0 || end > words_end) end = words_end;
      Item word;
      word.text = text.textAtOffset(start, QAccessible::WordBoundary, &word.start, &word.end);
      ASSERT_EQ(word.text.toStdString(), c.value.mid(start, end - start).toStdString()) << "at " << start;
      start = end + 1;
    }
    Item paragraph;
    paragraph.text = text.textAtOffset(long_line + static_cast<int>(c.long_line.size()) / 2,
                                       QAccessible::ParagraphBoundary, &paragraph.start, &paragraph.end);
    EXPECT_EQ(paragraph.start, long_line);
    EXPECT_EQ(paragraph.text.toStdString(), c.long_line.toStdString());
  }
}

// A new value is told as the value, not as the blocks the view holds it in; the view telling
// it does not wait for the pieces of its long lines to be placed.
TEST_F(AccessibleTextView, ANewValueIsToldAsItIs) {
  Page page(700);
  ASSERT_TRUE(page.show(QStringLiteral("short")));
  ui_test::accessible_text_of(*page.view);
  ui_test::ToldChanges told(page.view);
  const QString first = elements_test::short_words(5'202);
  const QString second = QStringLiteral("a\r\n") + elements_test::short_words(3'000);
  ASSERT_TRUE(page.show(first));
  ASSERT_TRUE(page.show(second));
  page.widget.resize(500, 1000);
  ASSERT_TRUE(ui_test::wait_until([&] { return page.view->width() < 500; }));
  ASSERT_TRUE(page.show(second));
  const std::vector<std::string> expected{"-short", "+" + first.toStdString(), "-" + first.toStdString(),
                                          "+" + second.toStdString()};
  EXPECT_EQ(told.changes, expected);
}

// A value holding paragraph separators is told with them, as it is read back: three hundred
// values of every kind of line break, each told change replayed on the value before is the value
// after.
TEST_F(AccessibleTextView, AValueIsToldWithItsOwnLineBreaks) {
  Page page(700);
  QString before = QStringLiteral("a") + SEPARATOR + QStringLiteral("b");
  ASSERT_TRUE(page.show(before));
  QAccessibleTextInterface& text = *ui_test::accessible_text_of(*page.view).textInterface();
  ui_test::ToldChanges told(page.view);
  const QString pieces[] = {QStringLiteral("web"), QStringLiteral(" "), SEPARATOR, QStringLiteral("\n"),
                            QStringLiteral("\r\n"), QStringLiteral("\r"), QString(QChar::LineSeparator)};
  std::mt19937 random(3);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int update = 0; update < 300; ++update) {
    QString value;
    for (int i = pick(8); i >= 0; --i) value += pieces[pick(static_cast<int>(std::size(pieces)))];
    page.view->set_text(value);
    const QString read_back = text.text(0, text.characterCount());
    ASSERT_EQ(read_back.toStdString(), value.toStdString());
    const auto replayed = told.replayed_on(before);
    ASSERT_TRUE(replayed.has_value()) << "update " << update << ": " << replayed.error();
    ASSERT_EQ(replayed->toStdString(), read_back.toStdString()) << "update " << update;
    told.edits.clear();
    before = read_back;
  }
}

// Given the focus by Tab or by a screen reader, a value's caret is at the start of what the view
// shows: a short value's start, or the first row in sight of one scrolled down, without a scroll;
// a selection the user made stays as it was.
TEST_F(AccessibleTextView, AValueTakesTheFocusWithItsCaretWhereTheViewIs) {
  Page page(700);
  QApplication::setActiveWindow(&page.widget);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.widget));
  ASSERT_TRUE(page.show(QStringLiteral("kube-system")));
  QAccessibleInterface& iface = ui_test::accessible_text_of(*page.view);
  QAccessibleTextInterface& text = *iface.textInterface();
  const auto focus_by_tab = [&] {
    page.field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(page.field, Qt::Key_Tab);
    return ui_test::wait_until([&] { return page.view->hasFocus(); });
  };
  ASSERT_TRUE(focus_by_tab());
  EXPECT_EQ(page.view->textCursor().position(), 0);
  EXPECT_EQ(text.cursorPosition(), 0);

  // Selected, left and come back to: the selection stays.
  text.setSelection(0, 5, 11);
  ASSERT_TRUE(focus_by_tab());
  int start = 0;
  int end = 0;
  text.selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(5, 11));

  // Eighty lines, scrolled to line 40, focused by a screen reader.
  QStringList lines;
  for (int line = 0; line < 80; ++line) lines << QStringLiteral("line %1").arg(line, 2, 10, QLatin1Char('0'));
  const QString value = lines.join(QLatin1Char('\n'));
  ASSERT_TRUE(page.show(value));
  page.field->setFocus(Qt::OtherFocusReason);
  QScrollBar& bar = *page.view->verticalScrollBar();
  ASSERT_GT(bar.maximum(), 40);
  bar.setValue(40);
  QAccessibleActionInterface* actions = iface.actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::setFocusAction());
  ASSERT_TRUE(ui_test::wait_until([&] { return page.view->hasFocus(); }));
  EXPECT_EQ(bar.value(), 40);
  EXPECT_EQ(text.cursorPosition(), value.indexOf(QStringLiteral("line 40")));
}

}  // namespace
