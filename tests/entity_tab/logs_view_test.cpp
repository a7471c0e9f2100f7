// The Logs page against the test API server: lines of two containers with their prefixes, a
// container switch that stops the old stream, two pages of one pod that do not interfere, the
// bounds on the lines and bytes kept (on the page and in the queue before it), and lines shown
// as plain text.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>
#include <QWheelEvent>

#include <functional>

#include "app/controls/style.h"
#include "app/panels/entity/log_feed.h"
#include "app/panels/entity/logs_view.h"
#include "live_backend.h"
#include "ui/told_changes.h"
#include "ui/ui_actions.h"

namespace {

using entity_tab_test::LiveBackend;
using panels::entity::LogBounds;
using panels::entity::LogFeed;
using panels::entity::LogText;
using panels::entity::LogsTarget;
using panels::entity::LogsView;

QString text_of(const LogsView& page) { return page.text_view().toPlainText(); }

// The bottom of the text's last line is inside the view, found from the caret's place at the
// end (which lays out the lines between the top of the view and there).
bool last_line_in_view(const LogsView& page) {
  QPlainTextEdit& text = page.text_view();
  QTextCursor end(text.document());
  end.movePosition(QTextCursor::End);
  const QRect caret = text.cursorRect(end);
  return caret.isValid() && caret.top() >= 0 && caret.bottom() <= text.viewport()->height();
}

class LogsViewTest : public LiveBackend {
 protected:
  void SetUp() override {
    LiveBackend::SetUp();
    create(entity_tab_test::pod_json("web", {"app", "sidecar"}));
  }

  std::unique_ptr<LogsView> page(std::vector<std::string> containers = {"app", "sidecar"},
                                 LogBounds bounds = {LogsView::MAX_LINES, LogsView::MAX_TEXT_BYTES}) {
    auto view = std::make_unique<LogsView>(style_, LogsTarget{"web", "shop", std::move(containers)}, background_,
                                           nullptr, bounds);
    view->resize(600, 400);
    view->show();
    return view;
  }

  void log(const char* container, const std::string& line) { server_->append_log("shop", "web", container, line); }

  // The server sends a new stream only the last lines logged before it opened: lines meant to
  // arrive one by one wait until the page's stream shows a first line.
  void wait_for_stream(const LogsView& view, const char* container = "app") {
    log(container, "stream open");
    ASSERT_TRUE(shows(view, QStringLiteral("stream open")));
  }

  bool shows(const LogsView& view, const QString& part) {
    return ui_test::wait_until([&] { return text_of(view).contains(part); }, 10000);
  }

  controls::style::Style style_ = controls::style::Style::dark();
};

TEST_F(LogsViewTest, LinesOfTwoContainersWithTheirNamesInTheCaptionColour) {
  auto view = page();
  log("app", "from app");
  log("sidecar", "from sidecar \xC3\xA9\xF0\x9F\x98\x80");
  ASSERT_TRUE(shows(*view, QStringLiteral("from app")));
  ASSERT_TRUE(shows(*view, QStringLiteral("from sidecar")));
  const auto document = view->text_view().document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    SCOPED_TRACE(line.toStdString());
    const QString prefix = line.startsWith(QStringLiteral("app:")) ? QStringLiteral("app:") : QStringLiteral("sidecar:");
    ASSERT_TRUE(line.startsWith(prefix));
    QTextCursor at(block);
    at.setPosition(block.position() + 1);
    EXPECT_EQ(at.charFormat().foreground().color(), style_.detail.caption);
    at.setPosition(block.position() + block.length() - 1);
    EXPECT_EQ(at.charFormat().foreground().color(), style_.detail.value_text);
  }
}

TEST_F(LogsViewTest, ChoosingOneContainerStopsTheOldStreamAndStartsFromAnEmptyText) {
  auto view = page();
  log("app", "before switch");
  ASSERT_TRUE(shows(*view, QStringLiteral("before switch")));
  view->select_container({QStringLiteral("sidecar")});
  EXPECT_TRUE(text_of(*view).isEmpty());
  log("sidecar", "sidecar after");
  ASSERT_TRUE(shows(*view, QStringLiteral("sidecar after")));
  log("app", "app after");
  log("sidecar", "sidecar later");
  ASSERT_TRUE(shows(*view, QStringLiteral("sidecar later")));
  EXPECT_FALSE(text_of(*view).contains(QStringLiteral("app after")));
  EXPECT_FALSE(text_of(*view).contains(QStringLiteral("app:")));
}

TEST_F(LogsViewTest, TwoPagesOfOnePodDoNotStopEachOther) {
  auto first = page();
  auto second = page();
  log("app", "both see this");
  ASSERT_TRUE(shows(*first, QStringLiteral("both see this")));
  ASSERT_TRUE(shows(*second, QStringLiteral("both see this")));
  first->select_container({QStringLiteral("sidecar")});
  first.reset();
  log("app", "second still follows");
  EXPECT_TRUE(shows(*second, QStringLiteral("second still follows")));
}

TEST_F(LogsViewTest, KeepsTheNewestLinesAndSaysWhenOlderOnesWereDropped) {
  auto view = page({"app"}, {50, LogsView::MAX_TEXT_BYTES});
  wait_for_stream(*view);
  EXPECT_FALSE(view->dropped_note().isVisibleTo(view.get()));
  for (int i = 0; i < 120; ++i) log("app", "line " + std::to_string(i));
  ASSERT_TRUE(shows(*view, QStringLiteral("line 119")));
  EXPECT_EQ(view->text_view().document()->blockCount(), 50);
  EXPECT_TRUE(view->text_view().document()->firstBlock().text().endsWith(QStringLiteral("line 70")));
  EXPECT_GE(view->dropped(), 70u);
  EXPECT_TRUE(view->dropped_note().isVisibleTo(view.get()));
  EXPECT_TRUE(view->dropped_note().text().contains(QStringLiteral("dropped")));
}

// Characters that Qt's text document takes for paragraph breaks would split one line into
// several blocks, and the bound, which counts lines, would stop holding: they show as escapes and
// every line stays one block.
TEST_F(LogsViewTest, LinesWithParagraphBreaksOfTheTextDocumentStayOneLineEach) {
  auto view = page({"app"}, {50, LogsView::MAX_TEXT_BYTES});
  wait_for_stream(*view);
  for (int i = 0; i < 120; ++i) {
    log("app", "p\xEF\xB7\x90q\xEF\xB7\x91r\xE2\x80\xA9s\xE2\x80\xA8t\xC2\xA0u line " + std::to_string(i));
  }
  ASSERT_TRUE(shows(*view, QStringLiteral("line 119")));
  const auto* document = view->text_view().document();
  EXPECT_EQ(document->blockCount(), 50);
  EXPECT_TRUE(document->firstBlock().text().endsWith(QStringLiteral("line 70"))) << document->firstBlock().text().toStdString();
  EXPECT_EQ(static_cast<std::size_t>(document->characterCount()) * sizeof(char16_t), view->text_bytes());
  EXPECT_TRUE(document->lastBlock().text().contains(QStringLiteral("p\\uFDD0q\\uFDD1r\\u2029s\\u2028t\u00A0u line 119")))
      << document->lastBlock().text().toStdString();
}

// A pod that logs lines as long as the client lets through (16 KiB) would fill the page's bound
// of lines with 1.6 GB; the page keeps no more than its bytes of text, the newest lines, and says
// that older ones went.
TEST_F(LogsViewTest, LongLinesAreKeptOnlyUpToTheBytesOfTheText) {
  auto view = page({"app"});
  wait_for_stream(*view);
  const std::string long_line(16 * 1024 - 64, 'x');
  const int count = static_cast<int>(LogsView::MAX_TEXT_BYTES / (2 * long_line.size())) + 200;
  for (int i = 0; i < count; ++i) log("app", std::to_string(i) + " " + long_line);
  log("app", "last line");
  ASSERT_TRUE(ui_test::wait_until(
      [&] { return view->text_view().document()->lastBlock().text().endsWith(QStringLiteral("last line")); }, 60000));
  const auto* document = view->text_view().document();
  EXPECT_LE(static_cast<std::size_t>(document->characterCount()) * sizeof(char16_t), LogsView::MAX_TEXT_BYTES);
  EXPECT_LE(view->text_bytes(), LogsView::MAX_TEXT_BYTES);
  EXPECT_GE(view->text_bytes(), LogsView::MAX_TEXT_BYTES - 2 * 2 * long_line.size());
  EXPECT_LT(document->blockCount(), count);
  // The lines kept are the newest, in order, and none is cut ("app: <time> <number> x…").
  const QString first = document->firstBlock().text();
  ASSERT_TRUE(first.startsWith(QStringLiteral("app: "))) << first.left(60).toStdString();
  ASSERT_TRUE(first.endsWith(QString::fromStdString(" " + long_line)));
  const int first_number = first.section(QLatin1Char(' '), 2, 2).toInt();
  EXPECT_EQ(first_number + document->blockCount() - 1, count);
  EXPECT_TRUE(view->dropped_note().isVisibleTo(view.get()));
  EXPECT_TRUE(view->dropped_note().text().contains(QStringLiteral("64 MiB"))) << view->dropped_note().text().toStdString();
}

// What a screen reader is told of the page, replayed (a line feed and lines coming at the end,
// the oldest going from the start), gives the text the page holds: each new line comes after a
// line feed, and the lines dropped at the page's bound go as the lines they were, never as the
// whole text replaced.
TEST_F(LogsViewTest, ScreenReadersAreToldTheLinesThatCameAndWent) {
  ui_test::ToldChanges told;
  auto view = page({"app"}, {5, LogsView::MAX_TEXT_BYTES});
  QAccessible::queryAccessibleInterface(&view->text_view());
  wait_for_stream(*view);
  for (int batch = 0; batch < 4; ++batch) {
    for (int i = 0; i < 3; ++i) log("app", "batch " + std::to_string(batch) + " line " + std::to_string(i));
    ASSERT_TRUE(shows(*view, QString::fromStdString("batch " + std::to_string(batch) + " line 2")));
  }
  std::string replayed;
  for (const std::string& change : told.changes) {
    SCOPED_TRACE(change);
    ASSERT_EQ(change.find("\xE2\x80\xA9"), std::string::npos) << "a paragraph separator";
    const std::string text = change.substr(1);
    if (change[0] == '+') {
      replayed += text;
    } else {
      ASSERT_LT(text.size(), replayed.size()) << "the whole text told as replaced";
      ASSERT_TRUE(replayed.starts_with(text)) << "not the oldest lines";
      replayed.erase(0, text.size());
    }
  }
  EXPECT_EQ(replayed, text_of(*view).toStdString());
  EXPECT_EQ(view->text_view().document()->blockCount(), 5);
}

// Lines that wait for the page are bounded the same way: by their number and by their bytes.
TEST(LogFeedTest, QueueKeepsTheNewestLinesWithinItsLinesAndBytes) {
  struct Case {
    const char* name;
    LogBounds bounds;
    std::size_t line_bytes;
    std::size_t pushed;
    std::size_t kept;
  };
  const Case cases[] = {
      {"short lines: the count bounds", {100, 1 << 20}, 10, 1000, 100},
      {"16 KiB lines: the bytes bound", {100'000, 64 * 1024}, 16 * 1024 - 3, 1000, 4},
      {"a line over the bytes: the newest stays", {100, 1000}, 5000, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto feed = std::make_shared<LogFeed>(c.bounds, [] {});
    for (std::size_t i = 0; i < c.pushed; ++i) {
      const std::string number = std::to_string(i);
      feed->push("app", number + std::string(c.line_bytes - number.size(), ' '));
    }
    const auto taken = feed->take();
    ASSERT_EQ(taken.lines.size(), c.kept);
    EXPECT_EQ(taken.dropped, c.pushed - c.kept);
    std::size_t bytes = 0;
    for (const auto& line : taken.lines) bytes += line.container.size() + line.line.size();
    if (c.kept > 1) {
      EXPECT_LE(bytes, c.bounds.bytes);
    }
    EXPECT_TRUE(taken.lines.back().line.starts_with(std::to_string(c.pushed - 1) + " "));
  }
}

TEST_F(LogsViewTest, LinesArePlainTextOneLineEach) {
  auto view = page({"app"});
  log("app", "<b>not bold</b> &amp; \r");
  log("app", "next");
  ASSERT_TRUE(shows(*view, QStringLiteral("next")));
  const QString text = text_of(*view);
  EXPECT_TRUE(text.contains(QStringLiteral("<b>not bold</b> &amp;"))) << text.toStdString();
  EXPECT_EQ(view->text_view().document()->blockCount(), 2);
}

// Whether the page follows is what the user last did: gone up with a key or the wheel, the
// view stays where the user reads; back at the end with a key or the bar, it follows again.
TEST_F(LogsViewTest, FollowsTheEndOnlyWhileTheUserIsThere) {
  auto view = page({"app"});
  wait_for_stream(*view);
  for (int i = 0; i < 200; ++i) log("app", "line " + std::to_string(i));
  ASSERT_TRUE(shows(*view, QStringLiteral("line 199")));
  LogText& text = view->text_view();
  auto* bar = text.verticalScrollBar();
  ASSERT_TRUE(ui_test::wait_until([&] { return bar->maximum() > 0 && last_line_in_view(*view); }))
      << "the view follows the end";
  const auto wheel_up = [&] {
    const QPoint inside(10, 10);
    QWheelEvent up(inside, text.viewport()->mapToGlobal(inside), {}, QPoint(0, 120 * 3), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(text.viewport(), &up);
  };
  struct Case {
    const char* name;
    std::function<void()> away;
    std::function<void()> back;
  };
  const Case cases[] = {
      {"keys", [&] { QTest::keyClick(&text, Qt::Key_Home, Qt::ControlModifier); },
       [&] { QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier); }},
      {"wheel and bar", wheel_up, [&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); }},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.away();
    const int reading = bar->value();
    ASSERT_LT(reading, bar->maximum());
    const std::string above = "while reading above " + std::to_string(++round);
    log("app", above);
    ASSERT_TRUE(shows(*view, QString::fromStdString(above)));
    EXPECT_EQ(bar->value(), reading);
    EXPECT_FALSE(last_line_in_view(*view));

    c.back();
    const std::string end = "back at the end " + std::to_string(round);
    log("app", end);
    ASSERT_TRUE(shows(*view, QString::fromStdString(end)));
    EXPECT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*view); }, 5000));
  }
}

// Lines wider than the view wrap, and the view lays a line out only once it comes into sight:
// the end moves on as it does. The last line stays in view after each batch, and after the width
// changes under it (a window resized, a panel split), narrower or wider.
TEST_F(LogsViewTest, FollowsTheEndOfWrappedLinesAcrossBatchesAndWidthChanges) {
  auto view = page({"app"});
  wait_for_stream(*view);
  const std::string words = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    return text;
  }();
  int batch = 0;
  const auto log_batch = [&] {
    ++batch;
    const std::string tag = "batch" + std::to_string(batch) + " ";
    for (int i = 0; i < 60; ++i) log("app", tag + std::to_string(i) + " " + words + std::string(i % 7 * 12, 'w'));
    log("app", tag + "last");
    ASSERT_TRUE(shows(*view, QString::fromStdString(tag + "last")));
  };
  const auto expect_last_line_in_view = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_TRUE(ui_test::wait_until([&] { return last_line_in_view(*view); }, 5000)) << "last line out of view";
  };
  for (int i = 0; i < 3; ++i) {
    log_batch();
    expect_last_line_in_view("a batch of wrapped lines");
  }
  for (const int width : {300, 450, 900, 250}) {
    SCOPED_TRACE(width);
    view->resize(width, 400);
    expect_last_line_in_view("the width changed");
    log_batch();
    expect_last_line_in_view("a batch after the width changed");
  }
}

// A reader above the end of a page at its bound of lines: the lines dropped above them move
// nothing in sight; once the line at the top went too, the first line kept is at the top.
TEST_F(LogsViewTest, AReaderAtTheBoundKeepsTheLineAtTheTop) {
  auto view = page({"app"}, {300, LogsView::MAX_TEXT_BYTES});
  wait_for_stream(*view);
  for (int i = 0; i < 300; ++i) log("app", "line " + std::to_string(i));
  ASSERT_TRUE(shows(*view, QStringLiteral("line 299")));
  LogText& text = view->text_view();
  const auto top_line = [&] { return text.cursorForPosition(QPoint(0, 1)).block().text(); };
  const auto log_lines = [&](int from, int to) {
    for (int i = from; i < to; ++i) log("app", "line " + std::to_string(i));
    ASSERT_TRUE(shows(*view, QString::fromStdString("line " + std::to_string(to - 1))));
    ASSERT_TRUE(ui_test::wait_for_posted());
  };
  QTextBlock reading = text.document()->firstBlock();
  while (reading.isValid() && !reading.text().endsWith(QStringLiteral(" line 150"))) reading = reading.next();
  ASSERT_TRUE(reading.isValid());
  // The bar dragged until line 150 is at the top.
  QScrollBar* bar = text.verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(reading.firstLineNumber());
  bar->setSliderDown(false);
  ASSERT_TRUE(ui_test::wait_until([&] { return top_line().endsWith(QStringLiteral(" line 150")); }))
      << top_line().toStdString();
  for (int batch = 0; batch < 3; ++batch) {
    log_lines(300 + batch * 30, 330 + batch * 30);
    EXPECT_TRUE(top_line().endsWith(QStringLiteral(" line 150"))) << top_line().toStdString();
  }
  ASSERT_GE(view->dropped(), 90u);
  log_lines(390, 490);
  EXPECT_FALSE(text.toPlainText().contains(QStringLiteral(" line 150\n")));
  EXPECT_TRUE(ui_test::wait_until([&] { return top_line() == text.document()->firstBlock().text(); }))
      << top_line().toStdString() << " is at the top, not " << text.document()->firstBlock().text().toStdString();
  EXPECT_FALSE(text.following());
}

TEST_F(LogsViewTest, ReleasedAfterItsBackendDoesNothing) {
  auto view = page({"app"});
  background_.reset();
  view->select_container({QStringLiteral("app")});
  view.reset();
}

}  // namespace
