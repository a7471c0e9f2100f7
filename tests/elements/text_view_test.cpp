#include <algorithm>
#include <optional>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "app/controls/focus_ring.h"
#include "app/controls/style.h"
#include "app/elements/common/long_lines.h"
#include "app/elements/common/resize_text_view.h"
#include "app/elements/yaml_block/fading_text.h"
#include "kube/object_value.h"
#include "page_probe.h"
#include "row_probe.h"
#include "ui/ui_actions.h"

namespace {

namespace long_lines = elements::common::long_lines;
using elements::common::text_field::label_text_storage;
using elements::common::text_field::ResizeTextView;

const QColor VALUE(250, 250, 250);
const QColor KEY(128, 128, 128);

// The colour and pixel size of the character at `position` of the view's document.
std::pair<QColor, int> format_at(ResizeTextView& view, int position) {
  QTextCursor cursor(view.document());
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  const auto format = cursor.charFormat();
  return {format.foreground().color(), format.font().pixelSize()};
}

TEST(LabelTextStorage, WritesOneColouredLinePerKeyInByteOrder) {
  ResizeTextView view(VALUE, 14);
  label_text_storage(view, VALUE, KEY, {}, 14);
  EXPECT_EQ(view.toPlainText(), QStringLiteral("—"));

  // Keys compare by bytes: upper case before lower case, "é" (0xC3…) after every ASCII key.
  label_text_storage(view, VALUE, KEY, {{"é", "日本語🙂"}, {"b", "2"}, {"B", "x"}}, 14);
  const QString text = view.toPlainText();
  EXPECT_EQ(text, QStringLiteral("B: x\nb: 2\né: 日本語🙂"));
  EXPECT_FALSE(text.endsWith('\n'));

  struct Case {
    QString part;
    QColor color;
    int size;
  };
  const Case cases[] = {
      {QStringLiteral("B:"), KEY, 12},           {QStringLiteral(" x"), VALUE, 14},
      {QStringLiteral("b:"), KEY, 12},           {QStringLiteral(" 2"), VALUE, 14},
      {QStringLiteral("é:"), KEY, 12},           {QStringLiteral(" 日本語🙂"), VALUE, 14},
  };
  int from = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part.toStdString());
    // Positions in the document count UTF-16 units and a line break as one.
    const int start = text.indexOf(c.part, from);
    ASSERT_GE(start, 0);
    for (int i = start; i < start + c.part.size(); ++i) EXPECT_EQ(format_at(view, i), std::make_pair(c.color, c.size));
    from = start + c.part.size();
  }
}

// An annotation's value that holds a line break cannot show a "key: value" line of its own, and
// a right-to-left override cannot reverse what follows it: one line per entry, escapes shown.
TEST(LabelTextStorage, ValuesThatPretendShowOneLinePerEntry) {
  ResizeTextView view(VALUE, 14);
  label_text_storage(view, VALUE, KEY,
                     {{"note", "fine\nkubernetes.io/approved-by: cluster-admin"},
                      {"file", "report\u202Efdp.exe"},
                      {"key\nfake", "x"}},
                     14);
  EXPECT_EQ(view.document()->blockCount(), 3);
  EXPECT_EQ(view.toPlainText(), QStringLiteral("file: report\\u202Efdp.exe\n"
                                               "key\\nfake: x\n"
                                               "note: fine\\nkubernetes.io/approved-by: cluster-admin"));
}

TEST(ResizeTextView, ShowsMarkupAndControlCharactersAsThemselves) {
  const QString texts[] = {
      QStringLiteral("<b>bold</b> &amp; <a href=\"x\">link</a> <img src=\"/etc/passwd\">"),
      QStringLiteral("# not a heading\n**not bold**"),
      QStringLiteral("bell\a tab\t escape\x1b[31mred\x1b[0m nul-free"),
      QStringLiteral("<!DOCTYPE html><html><body><h1>Title</h1></body></html>"),
  };
  ResizeTextView view(VALUE, 14);
  for (const auto& text : texts) {
    SCOPED_TRACE(text.toStdString());
    view.set_text(text);
    EXPECT_EQ(view.toPlainText(), text);
    // No anchor, image or heading came out of the text.
    for (auto block = view.document()->begin(); block != view.document()->end(); block = block.next()) {
      EXPECT_EQ(block.blockFormat().headingLevel(), 0);
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        EXPECT_FALSE(it.fragment().charFormat().isAnchor());
        EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
      }
    }
  }
}

TEST(ResizeTextView, IsAsTallAsItsTextAtTheGivenWidth) {
  ResizeTextView view(VALUE, 14);
  view.set_text(QStringLiteral("one"));
  const int line = view.heightForWidth(400);
  EXPECT_GT(line, 10);
  view.set_text(QString(QStringLiteral("word ")).repeated(60));
  EXPECT_GT(view.heightForWidth(400), 3 * line);
  EXPECT_GT(view.heightForWidth(200), view.heightForWidth(400));
  view.set_text(QStringLiteral("a\nb\nc"));
  EXPECT_EQ(view.heightForWidth(400), view.heightForWidth(800));
  EXPECT_GE(view.heightForWidth(400), 3 * QFontMetrics(view.base_font()).lineSpacing());
}

TEST(ResizeTextView, HiddenTextIsNotShownReadOrCopiedUntilClicked) {
  const QString secret = QStringLiteral("hunter2");
  QWidget page;
  auto* view = new ResizeTextView(VALUE, 14, &page);
  view->setGeometry(0, 0, 300, 40);
  view->blur();
  view->set_text(secret);  // a value set while hidden stays hidden
  page.show();
  EXPECT_TRUE(view->hidden());
  EXPECT_FALSE(elements_test::contains(elements_test::shown_texts(page), secret));
  EXPECT_FALSE(elements_test::contains(elements_test::accessible_texts(page), secret));
  EXPECT_FALSE(elements_test::contains(elements_test::copied_texts(page), secret));
  EXPECT_EQ(view->textInteractionFlags(), Qt::NoTextInteraction);

  // A right click opens a menu; it reveals nothing.
  ui_test::right_click(view->viewport());
  EXPECT_TRUE(view->hidden());

  ui_test::click(view->viewport());
  EXPECT_FALSE(view->hidden());
  EXPECT_TRUE(view->deblurred());
  EXPECT_EQ(view->toPlainText(), secret);
  EXPECT_TRUE(elements_test::contains(elements_test::copied_texts(page), secret));
  EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByMouse);

  // Once revealed, later values stay readable.
  view->blur();
  view->set_text(QStringLiteral("hunter3"));
  EXPECT_FALSE(view->hidden());
  EXPECT_EQ(view->toPlainText(), QStringLiteral("hunter3"));
}

TEST(ResizeTextView, HidingShownTextTakesItOutOfTheWidget) {
  ResizeTextView view(VALUE, 14);
  view.set_text(QStringLiteral("visible then hidden"));
  view.blur();
  EXPECT_TRUE(view.toPlainText().isEmpty());
  view.set_text(QString());  // an empty value hides without trouble
  view.blur();
  EXPECT_TRUE(view.hidden());
  EXPECT_GT(view.heightForWidth(300), 0);
}

// Whether the layout gave the view the height its text takes at the view's width.
bool laid_out(const ResizeTextView& view) { return view.height() == view.heightForWidth(view.width()); }

// The blocks of the view's document that have been laid out into lines.
int laid_out_blocks(const ResizeTextView& view) {
  int count = 0;
  for (auto block = view.document()->begin(); block.isValid(); block = block.next()) count += block.layout()->lineCount() > 0;
  return count;
}

// A dashboard kept in a ConfigMap: about 1 MB in 15,000 lines.
std::string dashboard() {
  std::string text;
  for (int i = 0; i < 15'000; ++i) {
    text += std::string(2 + i % 6 * 2, ' ') + "\"expr\": \"sum(rate(http_requests_total{job=\\\"api-" +
            std::to_string(i) + "\\\"}[5m])) by (instance)\",";
    if (i + 1 < 15'000) text += '\n';
  }
  return text;
}

// Opening, resizing or scrolling a long value costs the lines in sight, not the whole text: the
// view is at most MAX_LINES lines tall and scrolls the rest, laid out as it comes into sight,
// even when the value is one line of a megabyte. The text itself is all there, and copies whole.
TEST(ResizeTextView, LongValueIsShownWholeAndLaidOutOnlyWhereSeen) {
  std::string minified = dashboard();
  std::replace(minified.begin(), minified.end(), '\n', ' ');
  struct Case {
    const char* name;
    std::string value;
  };
  const Case cases[] = {{"15,000 lines", dashboard()}, {"one line", minified}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string json = R"({"kind":"ConfigMap","metadata":{"name":"dashboards"},"data":{"dashboard.json":)";
    kube::append_json_string(json, c.value);
    auto page = elements_test::detail_page(entity::Entity::ConfigMap{elements_test::object(json + "}}")}, 900, 800);
    auto* view = page.area->findChild<ResizeTextView*>();
    for (auto* candidate : page.area->findChildren<ResizeTextView*>()) {
      if (candidate->document()->blockCount() > view->document()->blockCount()) view = candidate;
    }
    ASSERT_TRUE(ui_test::wait_until([&] { return laid_out(*view); })) << "the page is laid out";
    const QString value = QString::fromStdString(c.value);
    EXPECT_EQ(view->shown_text(), value);
    EXPECT_TRUE(elements_test::copied_texts(*page.area).contains(value));
    const int blocks = view->document()->blockCount();
    EXPECT_GE(blocks, 500);
    const int line = QFontMetrics(view->base_font()).lineSpacing();
    const auto seen = [&](const char* when) {
      SCOPED_TRACE(when);
      // The lines, and room for the focus ring above and below them.
      EXPECT_LE(view->height(), ResizeTextView::MAX_LINES * line + 1 + 2 * controls::focus_ring::ROOM);
      EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
      EXPECT_LT(laid_out_blocks(*view), blocks / 5);
    };
    seen("opened");
    for (const int width : {600, 1200, 900}) {
      const int before = view->width();
      page.area->resize(width, 800);
      ASSERT_TRUE(ui_test::wait_until([&] { return view->width() != before && laid_out(*view); })) << width;
      seen("resized");
    }
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->viewport()->repaint();
    seen("scrolled to the end");
    EXPECT_GT(view->document()->lastBlock().layout()->lineCount(), 0);
  }
}

// A line longer than the view wraps as it would laid out whole, though the view holds it in
// pieces: every row ends where the next word would not fit, at every width the view is given,
// in sight wherever the view is scrolled to. A width change keeps the text at the top in sight
// and what is selected selected.
TEST(ResizeTextView, ALongLineWrapsOnlyWhereTheNextWordWouldNotFit) {
  struct Step {
    int width;
    std::optional<double> scrolled;  // how far down the view is scrolled, from 0 to 1; or left
  };
  struct Case {
    const char* name;
    int length;
    bool seen_whole;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // Widths seen before come back too.
      {"3,000 characters", 3'000, true, {{1400, 0}, {1100, 0}, {1300, std::nullopt}, {1100, std::nullopt}}},
      {"60,000 characters",
       60'000,
       false,
       {{700, 0},
        {700, 0.5},
        {900, std::nullopt},
        {600, std::nullopt},
        {600, 1},
        {1000, std::nullopt},
        {900, std::nullopt},
        {1000, 0.2},
        {700, std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* view = new ResizeTextView(VALUE, 14);
    layout->addWidget(view);
    layout->addStretch(1);
    page.resize(c.steps.front().width, 1000);
    page.show();
    const QString value = elements_test::short_words(c.length);
    view->set_text(value);
    const auto offset_at = [&](QPoint point) { return view->held_offset(view->cursorForPosition(point).position()); };
    for (std::size_t i = 0; i < std::size(c.steps); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE(testing::Message() << step.width << " pixels wide, scrolled " << step.scrolled.value_or(-1));
      const int selected = c.length / 7 * static_cast<int>(i % 7);
      QTextCursor selection(view->document());
      selection.setPosition(view->document_position(selected));
      selection.setPosition(view->document_position(selected + 400), QTextCursor::KeepAnchor);
      view->setTextCursor(selection);
      const int top = offset_at(QPoint(0, 1));
      page.resize(step.width, 1000);
      const QMargins margins = layout->contentsMargins();
      ASSERT_TRUE(ui_test::wait_until([&] {
        return view->width() == step.width - margins.left() - margins.right() && laid_out(*view);
      })) << "the page is laid out";
      QScrollBar& bar = *view->verticalScrollBar();
      if (step.scrolled) bar.setValue(static_cast<int>(bar.maximum() * *step.scrolled));
      QStringList faults;
      EXPECT_TRUE(ui_test::wait_until([&] {
        faults = elements_test::rows_that_end_short(elements_test::rows_in_sight(*view), *view);
        return faults.isEmpty();
      })) << faults.join(QLatin1Char('\n')).toStdString();
      const QStringList rows = elements_test::texts_of(elements_test::rows_in_sight(*view));
      ASSERT_GE(rows.size(), 5);
      if (c.seen_whole) {
        EXPECT_EQ(rows.join(QString()), value);
        EXPECT_EQ(bar.maximum(), 0) << "the view is as tall as its rows";
      } else {
        EXPECT_TRUE(value.contains(rows.join(QString()))) << "the rows are the value's";
      }
      if (!step.scrolled) {
        // The text at the top goes back there once the rows above it are placed: on a busy
        // machine, after the slices of the event loop's turns.
        int first = 0;
        EXPECT_TRUE(ui_test::wait_until([&] {
          first = offset_at(QPoint(0, 1));
          const QStringList in_sight = elements_test::texts_of(elements_test::rows_in_sight(*view));
          return !in_sight.isEmpty() && first <= top && top < first + in_sight.front().size();
        })) << top << " went to " << first;
      }
      view->copy();
      EXPECT_EQ(QApplication::clipboard()->text(), value.mid(selected, 400));
      EXPECT_EQ(view->shown_text(), value);
    }
  }
}

// The caret takes the view anywhere in a long line (the plain text edit scrolls to it without a
// word to its scroll bar): the rows in sight are placed there too.
TEST(ResizeTextView, ALongLineWrapsWhereverTheCaretTakesTheView) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* view = new ResizeTextView(VALUE, 14);
  layout->addWidget(view);
  layout->addStretch(1);
  page.resize(900, 1000);
  page.show();
  const QString value = elements_test::short_words(60'000);
  view->set_text(value);
  ASSERT_TRUE(ui_test::wait_until([&] { return laid_out(*view); })) << "the page is laid out";
  view->setFocus();
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"to the end", Qt::Key_End, Qt::ControlModifier},
      {"a page up", Qt::Key_PageUp, Qt::NoModifier},
      {"another page up", Qt::Key_PageUp, Qt::NoModifier},
      {"to the start", Qt::Key_Home, Qt::ControlModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(view, c.key, c.modifiers);
    QStringList faults;
    EXPECT_TRUE(ui_test::wait_until([&] {
      faults = elements_test::rows_that_end_short(elements_test::rows_in_sight(*view), *view);
      return faults.isEmpty();
    })) << faults.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(value.startsWith(elements_test::texts_of(elements_test::rows_in_sight(*view)).join(QString())));
}

// What is copied out of the view, and what it reports showing, is the text it was given: every
// line break as the text has it, whichever the document starts a block at, and long lines (held
// as pieces in blocks of their own) whole, also where a line runs on from one run to the next.
TEST(ResizeTextView, CopiesTheTextItHolds) {
  const QString long_line = QString(2 * long_lines::MAX_PIECE + 300, QLatin1Char('x'));
  const QString emoji = QStringLiteral("🙂");
  struct Case {
    const char* name;
    std::vector<QString> runs;
    // Where the text's second block starts: after the first line, or where the first block's
    // text ends inside the first line.
    std::optional<qsizetype> second_block;
  };
  const Case cases[] = {
      {"line feeds", {QStringLiteral("a\n") + long_line + QStringLiteral("\nb")}, 2},
      {"a lone carriage return", {QStringLiteral("a\r") + long_line + QStringLiteral("\rb")}, 2},
      {"carriage returns and line feeds", {QStringLiteral("a\r\n") + long_line + QStringLiteral("\r\nb")}, 3},
      {"paragraph separators", {QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + long_line}, 2},
      // The line separator breaks a line inside its block: the second block is a piece.
      {"line separators", {QStringLiteral("a") + QChar(QChar::LineSeparator) + long_line + QStringLiteral("\nb")},
       std::nullopt},
      {"frame marks", {QStringLiteral("a") + QChar(0xFDD0) + long_line + QChar(0xFDD1) + QStringLiteral("b")}, 2},
      {"breaks of every kind at a long line's ends",
       {QStringLiteral("\r\r\n") + long_line + QStringLiteral("\r\n\r") + long_line + QChar(QChar::ParagraphSeparator)},
       1},
      {"a carriage return and a line feed in two runs", {QStringLiteral("a\r"), QStringLiteral("\n") + long_line}, 2},
      {"a line that runs on across runs",
       {QStringLiteral("a\n") + QString(long_lines::MAX_PIECE - 1, QLatin1Char('x')), emoji.repeated(3),
        QStringLiteral("\r") + long_line},
       2},
  };
  QWidget page;
  auto* view = new ResizeTextView(VALUE, 14, &page);
  view->setGeometry(0, 0, 400, 300);
  page.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<elements::common::text_field::TextRun> runs;
    QString text;
    for (const auto& run : c.runs) {
      runs.push_back({run, std::nullopt, std::nullopt});
      text += run;
    }
    view->set_runs(runs);
    EXPECT_EQ(view->shown_text(), text);
    EXPECT_EQ(elements_test::copied_texts(page), QStringList{text});
    // From the start of the second block: the first line break is not copied, the rest are.
    QTextCursor selection(view->document());
    selection.setPosition(view->document()->begin().next().position());
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(),
              text.mid(c.second_block.value_or(view->document()->begin().text().size())));
  }
}

// A text that fits is as tall as its lines: nothing scrolls inside it, the wheel scrolls the page.
// A taller one scrolls with the wheel, and gives the wheel back at its end; Ctrl does not zoom.
TEST(ResizeTextView, OnlyATallTextScrollsInside) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* view = new ResizeTextView(VALUE, 14);
  layout->addWidget(view);
  layout->addStretch(1);
  page.resize(400, 2000);
  page.show();
  const QPoint at(10, 10);
  struct Case {
    const char* name;
    QString text;
    bool scrolls;
  };
  const Case cases[] = {
      {"one line", QStringLiteral("one"), false},
      {"a paragraph that wraps", QString(QStringLiteral("word ")).repeated(100), false},
      {"one line less than the most", QStringLiteral("line\n").repeated(ResizeTextView::MAX_LINES - 2) + QStringLiteral("last"),
       false},
      {"a hundred lines", QStringLiteral("line\n").repeated(99) + QStringLiteral("last"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->set_text(c.text);
    EXPECT_TRUE(ui_test::wait_until([&] {
      return laid_out(*view) && view->verticalScrollBar()->isVisible() == c.scrolls;
    })) << "the view takes its text's height";
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
    EXPECT_EQ(view->verticalScrollBar()->maximum() > 0, c.scrolls);
    EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.scrolls);
    view->verticalScrollBar()->setValue(0);
    EXPECT_EQ(ui_test::wheel(view->viewport(), at), c.scrolls);
    EXPECT_EQ(view->verticalScrollBar()->value() > 0, c.scrolls);
    EXPECT_FALSE(ui_test::wheel(view->viewport(), at, Qt::ControlModifier));
    EXPECT_EQ(view->font().pixelSize(), view->base_font().pixelSize());
  }
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  EXPECT_FALSE(ui_test::wheel(view->viewport(), at));

  // A new copy of the value keeps the lines scrolled to in sight.
  view->verticalScrollBar()->setValue(30);
  view->set_text(QStringLiteral("changed\n").repeated(99) + QStringLiteral("last"));
  // What would move the scroll comes with the new text's layout and the events it posted.
  ASSERT_TRUE(ui_test::wait_until([&] { return laid_out(*view); }));
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(view->verticalScrollBar()->value(), 30);
}

// A collapsed YAML block shows the top of its text and does not scroll it; expanded, a long
// text scrolls inside its view.
TEST(ResizeTextView, ACollapsedBlockDoesNotScrollItsText) {
  QWidget page;
  auto* block = new elements::yaml_block::FadingText(controls::style::Style::dark(), &page);
  block->set_text(QStringLiteral("- rule\n").repeated(100));
  auto* layout = new QVBoxLayout(&page);
  layout->addWidget(block);
  layout->addStretch(1);
  page.resize(600, 1000);
  page.show();
  ResizeTextView& view = block->view();
  for (const bool collapsed : {true, false, true}) {
    SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
    block->set_collapsed(collapsed);
    EXPECT_TRUE(ui_test::wait_until([&] {
      return view.verticalScrollBar()->isVisible() == !collapsed &&
             block->height() == block->heightForWidth(block->width());
    })) << "the block takes its height";
    EXPECT_EQ(view.verticalScrollBar()->isVisible(), !collapsed);
    EXPECT_EQ(ui_test::wheel(view.viewport(), QPoint(10, 10)), !collapsed);
    EXPECT_EQ(view.verticalScrollBar()->value() > 0, !collapsed);
  }
}

// A CRD's schema in an expanded YAML block: laid out once for each width it is given, and only
// where it is seen.
TEST(ResizeTextView, BigTextIsLaidOutOncePerWidth) {
  QString text;
  for (int i = 0; text.size() < 400'000; ++i) {
    text += QStringLiteral("      description: field %1 of a custom resource whose schema goes on and on\n").arg(i);
  }
  QWidget page;
  auto* view = new elements::yaml_block::FadingText(controls::style::Style::dark(), &page);
  view->set_collapsed(false);
  view->set_text(text);
  auto* layout = new QVBoxLayout(&page);
  layout->addWidget(view);
  page.resize(900, 600);
  page.show();
  const auto width_given = [&](int width) {
    return view->width() == width - layout->contentsMargins().left() - layout->contentsMargins().right();
  };
  ASSERT_TRUE(ui_test::wait_until([&] { return width_given(900); })) << "the page is laid out";
  int relayouts = 0;
  QObject::connect(view->view().document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                   [&] { ++relayouts; });
  for (const int width : {700, 500, 800}) {
    SCOPED_TRACE(width);
    relayouts = 0;
    page.resize(width, 600);
    EXPECT_TRUE(ui_test::wait_until([&] { return width_given(width); })) << "the page is laid out";
    EXPECT_EQ(view->width(), width - layout->contentsMargins().left() - layout->contentsMargins().right());
    EXPECT_LE(relayouts, 1);
    EXPECT_LT(laid_out_blocks(view->view()), 200);
  }
}

}  // namespace
