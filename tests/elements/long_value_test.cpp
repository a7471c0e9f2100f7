// A value of one long line in its view: held in pieces, it reads, wraps and scrolls as the one
// line it is, whatever the user does with the view meanwhile.

#include <cmath>
#include <optional>
#include <string>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/elements/common/resize_text_view.h"
#include "kube/object_value.h"
#include "page_probe.h"
#include "row_probe.h"
#include "ui/drawn_rows.h"
#include "ui/ui_actions.h"

namespace {

using elements::common::text_field::ResizeTextView;

const QColor VALUE(250, 250, 250);

// A view of a long value alone on a page, as wide as the page.
struct ValueOnPage {
  QWidget page;
  ResizeTextView* view = nullptr;
  QVBoxLayout* layout = nullptr;

  ValueOnPage(const QString& value, int width) {
    layout = new QVBoxLayout(&page);
    view = new ResizeTextView(VALUE, 14);
    layout->addWidget(view);
    layout->addStretch(1);
    page.resize(width, 1000);
    page.show();
    view->set_text(value);
  }

  // Waits until the page has laid the view out at `width`.
  bool laid_out_at(int width) {
    page.resize(width, 1000);
    const QMargins margins = layout->contentsMargins();
    return ui_test::wait_until([&] {
      return view->width() == width - margins.left() - margins.right() &&
             view->height() == view->heightForWidth(view->width());
    });
  }

  // Where the row drawn at the top starts in the text, whichever edge it starts at.
  qsizetype top_offset() const { return view->held_offset(ui_test::top_row(*view).start); }

  // Whether `offset` is in the view's top row.
  bool at_top(qsizetype offset) const {
    const ui_test::DrawnRow row = ui_test::top_row(*view);
    return view->held_offset(row.start) <= offset && offset < view->held_offset(row.end);
  }

  // Whether the value's last row shows whole in the view.
  bool end_in_sight() const { return in_sight(view->shown_text().size()); }

  // Whether the row holding `offset` shows whole in the view. Asked of the blocks the view laid
  // out, as it draws them: the probe lays out none, which would tell the scroll bar of their rows.
  bool in_sight(qsizetype offset) const {
    QTextCursor at(view->document());
    at.setPosition(view->document_position(static_cast<int>(offset)));
    for (QTextBlock block = view->cursorForPosition(QPoint(0, 1)).block(); block.isValid() && block != at.block();
         block = block.next()) {
      if (block.layout()->lineCount() == 0) return false;
    }
    if (at.block().layout()->lineCount() == 0) return false;
    const QRect caret = view->cursorRect(at);
    return caret.top() >= 0 && caret.bottom() < view->viewport()->height();
  }

  // The rows in sight that are not the whole line's, as the view draws them now.
  QStringList faults_in_sight(const QString& value) const {
    return elements_test::WholeLine(value, view->base_font(), view->viewport()->width()).faults_in(*view);
  }

  // Waits until every row in sight is the whole line's, as it places them.
  QStringList faults_when_placed(const QString& value,
                                 elements_test::WholeLine::Compare compare = elements_test::WholeLine::Compare::RowsAndPlaces) const {
    const elements_test::WholeLine whole(value, view->base_font(), view->viewport()->width());
    QStringList faults;
    ui_test::wait_until([&] {
      faults = whole.faults_in(*view, compare);
      return faults.isEmpty();
    });
    return faults;
  }
};

// Waits until `condition` holds through a run of checks: the view places pieces in slices on the
// event loop, and Qt recounts rows as it draws, so what holds in passing does not count.
template <typename Condition>
bool holds_steadily(Condition condition) {
  int run = 0;
  return ui_test::wait_until([&] {
    run = condition() ? run + 1 : 0;
    return run >= 40;
  });
}

// A new copy of a long value (a ConfigMap updated while read) keeps the text read at the top,
// moved with the text around it, and the caret where it was in the text (out of sight too).
TEST(LongValue, AnUpdateKeepsTheTextReadAtTheTop) {
  const QString value = elements_test::short_words(300'000);
  struct Case {
    const char* name;
    QString update;
    qsizetype moved;  // how far the text read moves
    int scrolled;     // how far down the view is, in halves
  };
  const Case cases[] = {
      {"one character more at the end", value + QStringLiteral("x"), 0, 1},
      {"a word more at the start", QStringLiteral("word ") + value, 5, 1},
      {"a word more at the start, the view at the start", QStringLiteral("word ") + value, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueOnPage shown(value, 900);
    ASSERT_TRUE(shown.laid_out_at(900));
    QTextCursor caret(shown.view->document());
    caret.setPosition(shown.view->document_position(150'000));
    shown.view->setTextCursor(caret);
    QScrollBar& bar = *shown.view->verticalScrollBar();
    bar.setValue(bar.maximum() * c.scrolled / 2);
    ASSERT_TRUE(shown.faults_when_placed(value).isEmpty());
    ASSERT_TRUE(ui_test::wait_for_posted());
    const qsizetype top = shown.top_offset();
    shown.view->set_text(c.update);
    EXPECT_TRUE(shown.faults_when_placed(c.update).isEmpty());
    EXPECT_TRUE(ui_test::wait_until([&] { return shown.at_top(c.scrolled == 0 ? 0 : top + c.moved); }))
        << top + c.moved << " went to " << shown.top_offset();
    EXPECT_EQ(shown.view->held_offset(shown.view->textCursor().position()), 150'000 + c.moved);
  }
}

// At the value's end (Ctrl+End), a copy one character shorter before the top keeps the text read
// there, at narrow widths too, where a piece of the line takes hundreds of rows: it stays in the
// top row, or in sight below it where the end shows. Pieces placed meanwhile may leave the bar's
// maximum counted before the rows below are laid out; a bar at that maximum is not the end.
TEST(LongValue, AnUpdateAtTheEndKeepsTheTextReadAtEveryWidth) {
  QString value = elements_test::short_words(150'000);
  ValueOnPage shown(value, 700);
  for (const int width : {65, 80, 95, 110, 125, 140, 155, 170, 190, 225, 375}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(shown.laid_out_at(width));
    shown.view->setFocus();
    QTest::keyClick(shown.view, Qt::Key_End, Qt::ControlModifier);
    // Read as soon as the end shows, while the rows above it may still be placed.
    ASSERT_TRUE(ui_test::wait_until([&] { return shown.end_in_sight(); }));
    const qsizetype read = shown.top_offset() - 1;
    value.remove(10, 1);
    shown.view->set_text(value);
    EXPECT_TRUE(shown.faults_when_placed(value).isEmpty());
    EXPECT_TRUE(holds_steadily([&] {
      return shown.at_top(read) || (shown.end_in_sight() && shown.in_sight(read) && shown.top_offset() < read);
    })) << read << " went to " << shown.top_offset() << ", the end in sight: " << shown.end_in_sight();
  }
}

// The bar moved a line at a time (its arrows, an assistive tool) moves the view a row at a time,
// and a width change keeps the row drawn at the top there, also inside a piece: Qt puts the row
// above such a row a fraction of a pixel into the view, and the view is not to take it for the top.
TEST(LongValue, TheRowDrawnAtTheTopIsTheOneKept) {
  const QString value = elements_test::short_words(150'000);
  ValueOnPage shown(value, 900);
  ASSERT_TRUE(shown.laid_out_at(900));
  QScrollBar& bar = *shown.view->verticalScrollBar();
  bar.setValue(bar.maximum() / 2);
  ASSERT_TRUE(shown.faults_when_placed(value).isEmpty());
  for (const int width : {900, 760, 1100}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(shown.laid_out_at(width));
    ASSERT_TRUE(shown.faults_when_placed(value).isEmpty());
    for (int line = 0; line < 20; ++line) {
      const qsizetype before = shown.top_offset();
      bar.setValue(bar.value() + 1);
      EXPECT_TRUE(shown.faults_when_placed(value).isEmpty());
      ASSERT_TRUE(ui_test::wait_until([&] { return shown.top_offset() > before; }))
          << "a line down from " << before << " the top is " << shown.top_offset();
    }
    ASSERT_TRUE(ui_test::wait_for_posted());
    const qsizetype top = shown.top_offset();
    ASSERT_TRUE(shown.laid_out_at(width + 37));
    EXPECT_TRUE(shown.faults_when_placed(value).isEmpty());
    EXPECT_TRUE(ui_test::wait_until([&] { return shown.at_top(top); })) << top << " went to " << shown.top_offset();
  }
}

// At the value's end a wider view shows rows from further up: the row read at the top before stays
// the one kept there, and comes back to the top at a narrower width, and at the width it was read at.
TEST(LongValue, TheRowReadAtTheEndStaysThroughWidthChanges) {
  const QString value = elements_test::short_words(150'000);
  ValueOnPage shown(value, 700);
  ASSERT_TRUE(shown.laid_out_at(700));
  QScrollBar& bar = *shown.view->verticalScrollBar();
  // The bar dragged to its end until the rows above are counted and it stays there.
  ASSERT_TRUE(ui_test::wait_until([&] {
    if (bar.value() != bar.maximum()) bar.setValue(bar.maximum());
    return bar.value() == bar.maximum() && shown.end_in_sight() && shown.faults_in_sight(value).isEmpty();
  }));
  ASSERT_TRUE(ui_test::wait_for_posted());
  const qsizetype read = shown.top_offset();
  ASSERT_TRUE(shown.laid_out_at(1200));
  ASSERT_TRUE(shown.faults_when_placed(value).isEmpty());
  EXPECT_TRUE(holds_steadily([&] { return shown.end_in_sight() && shown.in_sight(read) && !shown.at_top(read); }))
      << read << " went to " << shown.top_offset();
  for (const int width : {520, 700}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(shown.laid_out_at(width));
    EXPECT_TRUE(shown.faults_when_placed(value).isEmpty());
    EXPECT_TRUE(holds_steadily([&] { return shown.at_top(read); })) << read << " went to " << shown.top_offset();
  }
  EXPECT_EQ(shown.top_offset(), read);
  EXPECT_TRUE(shown.end_in_sight());
}

// Ctrl+End takes the view to the value's last row, and the page (its view runs past the
// window's bottom) to the view's end.
TEST(LongValue, CtrlEndShowsTheLastRowOnThePage) {
  const QString value = elements_test::short_words(412'314);
  std::string json = R"({"kind":"ConfigMap","metadata":{"name":"minified"},"data":{"value.json":)";
  kube::append_json_string(json, value.toStdString());
  auto page = elements_test::detail_page(entity::Entity::ConfigMap{elements_test::object(json + "}}")}, 1400, 500);
  page.area->show();
  ResizeTextView* view = nullptr;
  for (auto* candidate : page.area->findChildren<ResizeTextView*>()) {
    if (candidate->shown_text() == value) view = candidate;
  }
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return view->height() == view->heightForWidth(view->width()); }));
  ASSERT_GT(view->mapTo(page.area->widget(), QPoint(0, view->height())).y(), page.area->viewport()->height())
      << "the view runs past the window's bottom";
  view->setFocus();
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  // The caret's row, at the value's end, shows whole in the view and on the page.
  const auto within = [](const QRect& row, int height) { return row.top() >= 0 && row.bottom() < height; };
  const auto end_shown = [&] {
    const QRect caret = view->cursorRect();
    const QRect on_page = caret.translated(view->viewport()->mapTo(page.area->viewport(), QPoint(0, 0)));
    return within(caret, view->viewport()->height()) && within(on_page, page.area->viewport()->height());
  };
  EXPECT_TRUE(ui_test::wait_until(end_shown)) << "the caret at " << view->cursorRect().y() << " in a view of "
                                               << view->viewport()->height() << ", the view's top at "
                                               << view->mapTo(page.area->viewport(), QPoint(0, 0)).y()
                                               << " on the page, the page at " << page.area->verticalScrollBar()->value() << " of " << page.area->verticalScrollBar()->maximum() << ", content " << page.area->widget()->height();
  // Nothing moves it away once the pieces are placed.
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_TRUE(end_shown()) << "the caret at " << view->cursorRect().y() << ", the view's top at "
                           << view->mapTo(page.area->viewport(), QPoint(0, 0)).y() << " on the page, bar " << view->verticalScrollBar()->value() << " of " << view->verticalScrollBar()->maximum();
}

// Words of 150 to 450 letters from `letters`, one space between them: a line whose rows mostly
// end inside a word, between two of its letters.
QString long_words(const QString& letters, int length) {
  QString text;
  for (int word = 0; text.size() < length; ++word) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    const int letters_in_word = 150 + word * 97 % 300;
    for (int i = 0; i < letters_in_word; ++i) text += letters[(word * 7 + i * i * 13 + i) % letters.size()];
  }
  text.truncate(length);
  return text;
}

// Words of three scripts in a line that starts left to right.
QString mixed_words(int length) {
  const QString words[] = {QStringLiteral("alpha"), QStringLiteral("שלום"), QStringLiteral("beta(2)"),
                           QStringLiteral("עולם"), QStringLiteral("مرحبا"), QStringLiteral("gamma"),
                           QStringLiteral("[x]"), QStringLiteral("בוקר טוב")};
  QString text = QStringLiteral("start");
  for (int word = 0; text.size() < length; ++word) text += QLatin1Char(' ') + words[word * 5 % std::size(words)];
  text.truncate(length);
  return text;
}

// Words of one to seven letters of `letters` (and, where given, every fifth word one of `others`
// in turn), one space between them.
QString words_of(const QString& letters, int length, const QStringList& others = {}) {
  QString text;
  for (int word = 0; text.size() < length; ++word) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    if (!others.isEmpty() && word % 5 == 4) {
      text += others[word / 5 % others.size()];
      continue;
    }
    for (int letter = 0; letter < 1 + (word * 5 + word / 7) % 7; ++letter) {
      text += letters[(word * 3 + letter * 11) % letters.size()];
    }
  }
  text.truncate(length);
  return text.trimmed();
}

// A reader's place in a long value, in either direction (a right-to-left row starts at the view's
// right edge): the value opens at its first row; the character at the top when the reader last
// scrolled stays the one kept there through a series of width changes (the row holding it at
// another width may start a row earlier, and is not taken for the reader's), so that widths there
// and back give back the very row; a new copy of the value keeps that character at the top; the
// caret the keyboard brings (Tab) is put on the top row; a scroll of the reader's (the wheel, a
// click in the bar) takes the row it shows instead. (Only where rows end is compared with
// the whole line: Qt aligns the last row of a block with its trailing space counted, a row of the
// whole line without it.)
TEST(LongValue, TheCharacterReadAtTheTopStaysThereUntilTheReaderScrolls) {
  const QString arabic = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
  const QString hebrew = QStringLiteral("אבגדהוזחטיכלמנסעפצקרשת");
  enum class Scroll { Wheel, Bar };
  struct Case {
    const char* name;
    QString value;
    Scroll scroll;
  };
  const Case cases[] = {
      {"Arabic words", words_of(arabic, 400'000), Scroll::Wheel},
      {"Hebrew words", words_of(hebrew, 120'000), Scroll::Bar},
      {"Arabic words with English and Hebrew ones",
       words_of(arabic, 120'000, {QStringLiteral("kubectl"), QStringLiteral("שלום"), QStringLiteral("v1.2.3"),
                                  QStringLiteral("(pod)"), QStringLiteral("deploy/web")}),
       Scroll::Wheel},
      {"English words", elements_test::short_words(120'000), Scroll::Bar},
  };
  const QString word = QStringLiteral("كلمة ");
  constexpr auto ROWS = elements_test::WholeLine::Compare::Rows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueOnPage shown(c.value, 1400);
    // At each width the view's rows are the line's, and `read` stays in its top row.
    const auto kept_through = [&shown](const QString& value, qsizetype read, std::initializer_list<int> widths) {
      for (const int width : widths) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(shown.laid_out_at(width));
        const QStringList faults = shown.faults_when_placed(value, ROWS);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(holds_steadily([&] { return shown.at_top(read); })) << read << " went to " << shown.top_offset();
      }
    };
    ASSERT_TRUE(shown.laid_out_at(1400));
    EXPECT_TRUE(shown.faults_when_placed(c.value, ROWS).isEmpty());
    EXPECT_TRUE(holds_steadily([&] { return shown.at_top(0); })) << "opened at " << shown.top_offset();
    QScrollBar& bar = *shown.view->verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    ASSERT_TRUE(shown.faults_when_placed(c.value, ROWS).isEmpty());
    ASSERT_TRUE(ui_test::wait_for_posted());
    const qsizetype read = shown.top_offset();
    kept_through(c.value, read, {1380, 1400, 1380, 1400, 1390, 1380, 1400, 1380, 1000, 1400});
    EXPECT_EQ(shown.top_offset(), read) << "back at the first width";

    const QString updated = word + c.value;
    const qsizetype moved = read + word.size();
    shown.view->set_text(updated);
    EXPECT_TRUE(shown.faults_when_placed(updated, ROWS).isEmpty());
    EXPECT_TRUE(holds_steadily([&] { return shown.at_top(moved); })) << moved << " went to " << shown.top_offset();
    QFocusEvent focus_in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(shown.view, &focus_in);
    EXPECT_TRUE(holds_steadily([&] { return ui_test::top_row(*shown.view).holds(shown.view->textCursor().position()); }))
        << "the caret at " << shown.view->held_offset(shown.view->textCursor().position()) << ", the top row from "
        << shown.top_offset();
    kept_through(updated, moved, {1380, 1400});

    // The reader scrolls on.
    if (c.scroll == Scroll::Wheel) {
      ASSERT_TRUE(ui_test::wheel(shown.view->viewport()));
    } else {
      bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    ASSERT_TRUE(shown.faults_when_placed(updated, ROWS).isEmpty());
    ASSERT_TRUE(ui_test::wait_for_posted());
    const qsizetype scrolled = shown.top_offset();
    EXPECT_GT(scrolled, moved);
    kept_through(updated, scrolled, {1380, 1400, 1390, 1400});
    EXPECT_EQ(shown.top_offset(), scrolled) << "back at the first width after the scroll";
  }
}

// A new copy of the value that comes while the rows of a new width are still being placed (a slice
// at a time, on the event loop), amid widths that follow each other before the rows of each are
// placed (a window's edge dragged), keeps the text read at the top there: back at the first width,
// the row read is at the top again.
TEST(LongValue, AnUpdateWhileNewWidthsArePlacedKeepsTheTextReadAtTheTop) {
  const QString arabic = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
  struct Update {
    const char* name;
    QString (*make)(const QString&);
    qsizetype moved;
  };
  const Update updates[] = {
      {"a character more at the end", [](const QString& v) { return v + QStringLiteral("x"); }, 0},
      {"a word more at the start", [](const QString& v) { return QStringLiteral("word ") + v; }, 5},
  };
  struct Value {
    const char* name;
    QString text;
  };
  const Value values[] = {{"Arabic words", words_of(arabic, 400'000)},
                          {"English words", elements_test::short_words(400'000)}};
  constexpr auto ROWS = elements_test::WholeLine::Compare::Rows;
  for (const auto& v : values) {
    for (const auto& u : updates) {
      // Turns of the event loop (each runs a slice of the placing) before each width and the update.
      for (const int passes : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << v.name << ", " << u.name << ", " << passes << " passes");
        ValueOnPage shown(v.text, 1400);
        ASSERT_TRUE(shown.laid_out_at(1400));
        QScrollBar& bar = *shown.view->verticalScrollBar();
        bar.setValue(bar.maximum() * 9 / 10);
        ASSERT_TRUE(shown.faults_when_placed(v.text, ROWS).isEmpty());
        ASSERT_TRUE(ui_test::wait_for_posted());
        const qsizetype read = shown.top_offset();
        const auto run = [&] {
          for (int i = 0; i < passes; ++i) QCoreApplication::processEvents();
        };
        const QString updated = u.make(v.text);
        for (const int width : {1380, 1390}) {
          shown.page.resize(width, 1000);
          run();
        }
        shown.view->set_text(updated);
        for (const int width : {1000, 1380, 1400}) {
          run();
          shown.page.resize(width, 1000);
        }
        ASSERT_TRUE(shown.laid_out_at(1400));
        EXPECT_TRUE(shown.faults_when_placed(updated, ROWS).isEmpty());
        EXPECT_TRUE(holds_steadily([&] { return shown.at_top(read + u.moved); }))
            << read + u.moved << " went to " << shown.top_offset();
        if (u.moved == 0) {
          EXPECT_EQ(shown.top_offset(), read) << "the row read";
        }
      }
    }
  }
}

// Each row the view draws is the whole line's, its characters where the whole line has them,
// wherever its pieces end: in the program's font (Inter) a row may fit only with its last letter
// kerned with the next one, and a piece may start with a word of the other direction.
TEST(LongValue, RowsAreTheWholeLinesInItsFontAndDirection) {
  struct Case {
    const char* name;
    QString value;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"long words of kerned letters", long_words(QStringLiteral("AVTYWaveykgfjorTo"), 40'000),
       {912, 1227, 1204, 713, 421, 1085}},
      {"Hebrew and Arabic words in a left-to-right line", mixed_words(40'000), {700, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueOnPage shown(c.value, c.widths.front());
    for (const int width : c.widths) {
      SCOPED_TRACE(width);
      ASSERT_TRUE(shown.laid_out_at(width));
      for (const double scrolled : {0.0, 0.3, 0.7, 1.0}) {
        SCOPED_TRACE(scrolled);
        QScrollBar& bar = *shown.view->verticalScrollBar();
        bar.setValue(static_cast<int>(bar.maximum() * scrolled));
        const QStringList faults = shown.faults_when_placed(c.value);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
      }
    }
  }
}

// The bar held at its end while the pieces are placed (the range changes under it): the placing
// finishes, the view's top is always one of its blocks, and it draws its rows. At some widths
// the pieces placed at the end keep their number of blocks in fewer rows than Qt counted.
TEST(LongValue, TheBarHeldAtItsEndLeavesTheViewDrawn) {
  struct Case {
    int length;
    int width;
  };
  const Case cases[] = {{200'000, 500}, {150'000, 650}, {150'000, 1200}, {150'000, 1250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const QString value = elements_test::short_words(c.length);
    ValueOnPage shown(value, c.width);
    ASSERT_TRUE(shown.laid_out_at(c.width));
    ASSERT_TRUE(ui_test::wait_for_posted());
    QScrollBar& bar = *shown.view->verticalScrollBar();
    bar.setSliderDown(true);
    const elements_test::WholeLine whole(value, shown.view->base_font(), shown.view->viewport()->width());
    int blank = 0;
    const bool placed = ui_test::wait_until([&] {
      if (bar.sliderPosition() != bar.maximum()) bar.setSliderPosition(bar.maximum());
      if (!elements_test::top_block(*shown.view).isValid()) ++blank;
      return bar.value() == bar.maximum() && whole.faults_in(*shown.view).isEmpty();
    });
    bar.setSliderDown(false);
    EXPECT_TRUE(placed) << whole.faults_in(*shown.view).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(blank, 0) << "turns of the event loop with no block at the view's top";
    const QImage drawn = shown.view->viewport()->grab().toImage();
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) painted += qAlpha(drawn.pixel(x, y)) > 0 && qRed(drawn.pixel(x, y)) > 128;
    }
    EXPECT_GT(painted, 100) << "the view draws its rows";
  }
}

}  // namespace
