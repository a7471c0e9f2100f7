// The Logs page's text on its own: every way back to the end follows it again, at every view
// height; the end stays in view while following, across batches and width changes, on a log
// that gets no more lines too; a reader who moved away (also by an assistive tool's caret) keeps
// the line and character at the top of the view.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/controls/fonts.h"
#include "app/panels/entity/log_text.h"
#include "ui/drawn_rows.h"
#include "ui/ui_actions.h"

namespace {

using panels::entity::LogText;

// The bottom of the text's last line is inside the view: where the caret at the end is drawn.
bool last_line_in_view(const LogText& text) {
  QTextCursor end(text.document());
  end.movePosition(QTextCursor::End);
  const QRect caret = text.cursorRect(end);
  return caret.isValid() && caret.top() >= 0 && caret.bottom() <= text.viewport()->height();
}

// The characters of the row at the top of the view, found where the view draws them.
using Row = ui_test::DrawnRow;
using ui_test::top_row;

std::unique_ptr<LogText> log_text(QSize size) {
  auto text = std::make_unique<LogText>();
  text->setReadOnly(true);
  text->setUndoRedoEnabled(false);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setFont(controls::fonts::mono_font(12));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->resize(size);
  text->show();
  return text;
}

// Lines as the page adds them: at the end, one block each, in one change.
void add_lines(LogText& text, int count, const std::function<std::string(int)>& line) {
  text.change([&] {
    QTextCursor cursor(text.document());
    cursor.movePosition(QTextCursor::End);
    const int first = text.document()->isEmpty() ? 0 : text.document()->blockCount();
    for (int i = 0; i < count; ++i) {
      if (first + i > 0) cursor.insertBlock();
      cursor.insertText(QString::fromStdString(line(first + i)));
    }
  });
}

std::string short_line(int number) { return "line " + std::to_string(number); }

// Lines that wrap into one to four rows at the widths used here.
std::string wrapped_line(int number) {
  std::string text = std::to_string(number);
  for (int word = 0; word < 6 + number % 5 * 9; ++word) text += " word" + std::to_string(word);
  return text;
}

// Words of Hebrew letters, wrapped as wrapped_line's.
std::string right_to_left_line(int number) {
  static const char* const words[] = {"שלום", "עולם", "בוקר", "טוב", "ספר", "מים", "לילה"};
  std::string text = std::to_string(number);
  for (int word = 0; word < 6 + number % 5 * 9; ++word) text += std::string(" ") + words[(word + number) % 7];
  return text;
}

void wheel(LogText& text, int notches) {
  const QPoint inside(10, 10);
  QWheelEvent event(inside, text.viewport()->mapToGlobal(inside), {}, QPoint(0, -120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(text.viewport(), &event);
}

// The slider pressed, moved to `position` and let go, as a drag does it.
void drag_bar(LogText& text, int position) {
  QScrollBar* bar = text.verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(position);
  bar->setSliderDown(false);
}

void key(LogText& text, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&text, key, modifiers);
}

// Repeats `step` until `done` (at most as often as a long text would need).
void until(const std::function<bool()>& done, const std::function<void()>& step) {
  for (int i = 0; i < 2000 && !done(); ++i) step();
}

// After Ctrl+Home, each way back to the end, then lines arriving: the view follows them. The
// plain text edit scrolls until the caret's row shows, and the bar's maximum is counted in rows
// the layout revises, so where "at the end" is measured decides it at many heights.
TEST(LogTextTest, EveryWayBackToTheEndFollowsAtEveryViewHeight) {
  struct Way {
    const char* name;
    std::function<void(LogText&)> back;
  };
  // A user goes on until the last line shows, and lets go there.
  const auto to_end = [](LogText& text, const std::function<void()>& step) {
    until([&] { return last_line_in_view(text); }, step);
  };
  const Way ways[] = {
      {"Ctrl+End", [](LogText& text) { key(text, Qt::Key_End, Qt::ControlModifier); }},
      {"PageDown to the end", [&](LogText& text) { to_end(text, [&] { key(text, Qt::Key_PageDown); }); }},
      {"Down to the end", [&](LogText& text) { to_end(text, [&] { key(text, Qt::Key_Down); }); }},
      {"Space to the end", [&](LogText& text) { to_end(text, [&] { key(text, Qt::Key_Space); }); }},
      {"the bar dragged to the end",
       [&](LogText& text) {
         QScrollBar* bar = text.verticalScrollBar();
         bar->setSliderDown(true);
         to_end(text, [&] { bar->setSliderPosition(bar->sliderPosition() + 1); });
         bar->setSliderDown(false);
       }},
      {"the bar clicked to the end",
       [&](LogText& text) {
         to_end(text, [&] { text.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); });
       }},
      {"the wheel to the end", [&](LogText& text) { to_end(text, [&] { wheel(text, 1); }); }},
  };
  struct Lines {
    const char* name;
    std::string (*line)(int);
    int count;
    int first_height;
    int height_step;
  };
  const Lines kinds[] = {{"200 short lines", short_line, 200, 200, 3}, {"wrapped lines", wrapped_line, 120, 200, 17}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (const Lines& lines : kinds) {
      SCOPED_TRACE(lines.name);
      int failures = 0;
      for (int height = lines.first_height; height < 600 && failures < 3; height += lines.height_step) {
        SCOPED_TRACE(height);
        auto text = log_text({600, height});
        add_lines(*text, lines.count, lines.line);
        key(*text, Qt::Key_Home, Qt::ControlModifier);
        ASSERT_TRUE(ui_test::wait_for_posted());
        ASSERT_FALSE(text->following());
        way.back(*text);
        for (int batch = 0; batch < 2; ++batch) {
          add_lines(*text, 5, lines.line);
          if (!ui_test::wait_until([&] { return last_line_in_view(*text); }, 3000)) {
            ADD_FAILURE() << "the last line is out of view after a batch";
            ++failures;
            break;
          }
        }
      }
    }
  }
}

// The text follows; the view gets narrower or wider and every line wraps anew. No more lines
// come to set it right: the end must be in view once the layout has settled.
TEST(LogTextTest, KeepsTheEndInViewAcrossWidthChangesOnAQuietLog) {
  struct Case {
    int from;
    int to;
  };
  std::vector<Case> cases = {{600, 520}, {620, 540}, {664, 546}, {520, 600}};
  for (int from = 400; from <= 900; from += 23) cases.push_back({from, from - 80});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    auto text = log_text({c.from, 400});
    add_lines(*text, 150, wrapped_line);
    ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
    text->resize(c.to, 400);
    EXPECT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }, 5000)) << "the end is below the view";
    EXPECT_TRUE(text->following());
  }
}

// A screen reader moves the caret (or selects) on an older line: the view goes there and stays
// while lines arrive, so reading goes on; Ctrl+End follows again.
TEST(LogTextTest, ACaretSetByAnAssistiveToolStopsFollowing) {
  struct Case {
    const char* name;
    std::function<void(QAccessibleTextInterface&, int)> move;
  };
  const Case cases[] = {
      {"the caret", [](QAccessibleTextInterface& t, int position) { t.setCursorPosition(position); }},
      {"a selection", [](QAccessibleTextInterface& t, int position) { t.setSelection(0, position, position + 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = log_text({600, 300});
    add_lines(*text, 200, short_line);
    ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text.get());
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->textInterface(), nullptr);
    const int older = text->document()->findBlockByNumber(40).position();
    c.move(*accessible->textInterface(), older);
    ASSERT_TRUE(ui_test::wait_until([&] { return top_row(*text).start <= older && !last_line_in_view(*text); }))
        << "the view did not go to the caret";
    const Row reading = top_row(*text);
    for (int batch = 0; batch < 4; ++batch) {
      add_lines(*text, 10, short_line);
      ASSERT_TRUE(ui_test::wait_for_posted());
      EXPECT_EQ(top_row(*text).start, reading.start) << "the view moved under the reader";
    }
    EXPECT_FALSE(text->following());
    key(*text, Qt::Key_End, Qt::ControlModifier);
    add_lines(*text, 10, short_line);
    EXPECT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
  }
}

// A reader who scrolled up and comes back to the text by the keyboard or a screen reader finds
// the caret in the row at the top, not at the end out of sight; the view stays where it is.
TEST(LogTextTest, TheFocusComesBackToTheCaretAtTheTop) {
  for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
    SCOPED_TRACE(reason);
    auto text = log_text({600, 300});
    add_lines(*text, 200, short_line);
    ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
    for (int step = 0; step < 5; ++step) wheel(*text, -1);
    ASSERT_TRUE(ui_test::wait_for_posted());
    ASSERT_FALSE(text->following());
    const Row reading = top_row(*text);
    QFocusEvent focus_in(QEvent::FocusIn, reason);
    QApplication::sendEvent(text.get(), &focus_in);
    ASSERT_TRUE(ui_test::wait_for_posted());
    EXPECT_TRUE(reading.holds(text->textCursor().position())) << text->textCursor().position();
    EXPECT_EQ(top_row(*text).start, reading.start) << "the view moved";
    EXPECT_FALSE(text->following());
    add_lines(*text, 10, short_line);
    ASSERT_TRUE(ui_test::wait_for_posted());
    EXPECT_EQ(top_row(*text).start, reading.start) << "the view moved under the reader";
  }
}

// A reader just above the end; the window grows until the end shows below them, and they
// stay. Pressing the scroll bar's slider and letting it go where it stands is the user's look
// at the end: the text follows from then on.
TEST(LogTextTest, TheSliderLetGoWhereTheEndShowsFollows) {
  auto text = log_text({600, 300});
  add_lines(*text, 200, short_line);
  ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
  wheel(*text, -1);
  ASSERT_TRUE(ui_test::wait_for_posted());
  ASSERT_FALSE(text->following());
  text->resize(600, 500);
  ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
  ASSERT_FALSE(text->following());
  QScrollBar* bar = text->verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderDown(false);
  add_lines(*text, 60, short_line);
  EXPECT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); })) << "the last line is below the view";
}

// A reader whose top row is inside a wrapped line: as the view gets narrower or wider, the
// character at the top stays in the top row, in lines of either direction (a right-to-left row
// starts at the view's right edge).
TEST(LogTextTest, WidthChangesKeepTheReadersRowAtTheTop) {
  const std::function<std::string(int)> kinds[] = {wrapped_line, right_to_left_line};
  for (const auto& line : kinds) {
    auto text = log_text({600, 400});
    add_lines(*text, 150, line);
    ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
    ASSERT_TRUE(ui_test::wait_for_posted());
    for (const int block_number : {37, 64, 98}) {
      SCOPED_TRACE(text->document()->findBlockByNumber(block_number).text().left(20).toStdString());
      // A later row of a long line at the top, as the bar is dragged there.
      const auto inside_a_line = [&] {
        const int start = top_row(*text).start;
        return start != text->document()->findBlock(start).position();
      };
      const QTextBlock block = text->document()->findBlockByNumber(block_number);
      for (int tries = 0; tries == 0 || (tries < 5 && !inside_a_line()); ++tries) {
        drag_bar(*text, block.firstLineNumber() + 1 + tries);
        ASSERT_TRUE(ui_test::wait_for_posted());
      }
      ASSERT_TRUE(inside_a_line());
      const int anchor = top_row(*text).start;
      ASSERT_FALSE(text->following());
      for (const int width : {520, 300, 450, 900, 250, 610, 333, 590, 600, 580}) {
        SCOPED_TRACE(width);
        text->resize(width, 400);
        EXPECT_TRUE(ui_test::wait_until([&] { return top_row(*text).holds(anchor); }, 3000))
            << "the top row holds " << top_row(*text).start << ".." << top_row(*text).end << ", not " << anchor;
      }
    }
  }
}

// A reader above the end, then one batch as large as the bounds: every line they had goes, and
// the first line kept is at the top, where the new lines are put in.
TEST(LogTextTest, ABatchThatDropsEveryLineShowsTheFirstKeptLineAtTheTop) {
  auto text = log_text({600, 300});
  add_lines(*text, 200, short_line);
  ASSERT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*text); }));
  for (int step = 0; step < 5; ++step) wheel(*text, -1);
  ASSERT_TRUE(ui_test::wait_for_posted());
  ASSERT_FALSE(text->following());
  // As the page makes it: the old lines go, then the new ones come at the end.
  text->change([&] {
    QTextCursor cursor(text->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    for (int i = 0; i < 200; ++i) {
      if (i > 0) cursor.insertBlock();
      cursor.insertText(QString::fromStdString("kept " + short_line(i)));
    }
  });
  EXPECT_TRUE(ui_test::wait_until([&] { return top_row(*text).start == 0; }))
      << text->document()->findBlock(top_row(*text).start).text().toStdString() << " is at the top";
  EXPECT_FALSE(text->following());
}

// Random user actions, batches, lines dropped at the front, resizes and the focus coming back by
// Tab, against what the user sees: after a user's action the text follows exactly when the last
// line shows; while it follows, the last line is in view once the layout has settled; while not,
// the row the user left at the top stays there (the first kept line once it went), unless the
// end shows below it.
TEST(LogTextTest, RandomActionsKeepTheEndOrTheReadersRowInView) {
  std::mt19937 random(20261216);
  const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  auto text = log_text({600, 400});
  add_lines(*text, 100, wrapped_line);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text.get());
  ASSERT_NE(accessible, nullptr);
  QScrollBar* bar = text->verticalScrollBar();
  QTextCursor reader;
  int failures = 0;
  for (int step = 0; step < 1000 && failures < 5; ++step) {
    bool user = true;
    std::string what;
    switch (pick(0, 15)) {
      case 0: what = "Ctrl+End"; key(*text, Qt::Key_End, Qt::ControlModifier); break;
      case 1: what = "Ctrl+Home"; key(*text, Qt::Key_Home, Qt::ControlModifier); break;
      case 2: what = "PageDown"; key(*text, Qt::Key_PageDown); break;
      case 3: what = "PageUp"; key(*text, Qt::Key_PageUp); break;
      case 4: what = "Down"; key(*text, Qt::Key_Down); break;
      case 5: what = "Up"; key(*text, Qt::Key_Up); break;
      case 6: what = "Space"; key(*text, Qt::Key_Space); break;
      case 7: {
        const int notches = pick(-3, 3);
        what = "wheel " + std::to_string(notches);
        wheel(*text, notches);
        break;
      }
      case 8: {
        const QAbstractSlider::SliderAction actions[] = {
            QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderSingleStepAdd};
        const int action = pick(0, 3);
        what = "bar action " + std::to_string(action);
        bar->triggerAction(actions[action]);
        break;
      }
      case 9: {
        // Near the end, where whether the end shows is decided.
        const int position = pick(std::max(0, bar->maximum() - 20), bar->maximum());
        what = "bar dragged to " + std::to_string(position) + " of " + std::to_string(bar->maximum());
        drag_bar(*text, position);
        break;
      }
      case 10: {
        const int position = pick(0, text->document()->characterCount() - 1);
        what = "caret set by an assistive tool at " + std::to_string(position);
        accessible->textInterface()->setCursorPosition(position);
        break;
      }
      case 11: {
        const QPoint at(pick(0, text->viewport()->width() - 1), pick(0, text->viewport()->height() - 1));
        what = "click";
        ui_test::click(text->viewport(), at);
        break;
      }
      case 12: {
        user = false;
        const QSize size(pick(250, 900), pick(150, 600));
        what = "resized to " + std::to_string(size.width()) + "x" + std::to_string(size.height());
        text->resize(size);
        break;
      }
      case 14: {
        // The keyboard or a screen reader coming back to the text moves no view.
        user = false;
        what = "focus back by Tab";
        QFocusEvent focus_in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(text.get(), &focus_in);
        break;
      }
      default: {
        user = false;
        const int count = pick(1, 20);
        what = "a batch of " + std::to_string(count);
        add_lines(*text, count, pick(0, 1) == 0 ? short_line : wrapped_line);
        if (text->document()->blockCount() > 300) {
          what += " and the oldest lines dropped";
          text->change([&] {
            QTextCursor cursor(text->document());
            cursor.setPosition(text->document()->findBlockByNumber(pick(1, 60)).position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
          });
        }
      }
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    ASSERT_TRUE(ui_test::wait_for_posted());
    if (user) {
      if (text->following() != last_line_in_view(*text)) {
        ADD_FAILURE() << "following is " << text->following() << " where the last line in view is "
                      << last_line_in_view(*text);
        ++failures;
      }
      reader = QTextCursor(text->document());
      reader.setPosition(top_row(*text).start);
    }
    if (text->following()) {
      if (!ui_test::wait_until([&] { return last_line_in_view(*text); }, 3000)) {
        ADD_FAILURE() << "the last line is out of view while following";
        ++failures;
      }
    } else if (!ui_test::wait_until(
                   [&] {
                     return top_row(*text).holds(reader.position()) ||
                            (reader.position() > top_row(*text).start && last_line_in_view(*text));
                   },
                   3000)) {
      ADD_FAILURE() << "the top row holds " << top_row(*text).start << ".." << top_row(*text).end << ", not "
                    << reader.position();
      ++failures;
    }
  }
}

}  // namespace
