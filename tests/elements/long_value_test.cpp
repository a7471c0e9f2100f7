// A value of one long line in its view: held in pieces, it reads, wraps and scrolls as the one
// line it is, whatever the user does with the view meanwhile.

#include <cmath>
#include <optional>
#include <string>

#include <QApplication>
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

  qsizetype top_offset() const { return view->held_offset(view->cursorForPosition(QPoint(0, 0)).position()); }

  // Whether `offset` is in the view's top row.
  bool at_top(qsizetype offset) const {
    const QTextCursor top = view->cursorForPosition(QPoint(0, 0));
    const QTextLine row = top.block().layout()->lineForTextPosition(top.positionInBlock());
    if (!row.isValid()) return false;
    const int start = top.block().position() + row.textStart();
    return view->held_offset(start) <= offset && offset < view->held_offset(start + row.textLength());
  }

  // Waits until every row in sight is the whole line's, as it places them.
  QStringList faults_when_placed(const QString& value) const {
    const elements_test::WholeLine whole(value, view->base_font(), view->viewport()->width());
    QStringList faults;
    ui_test::wait_until([&] {
      faults = whole.faults_in(*view);
      return faults.isEmpty();
    });
    return faults;
  }
};

// A new copy of a long value (a ConfigMap updated while read) keeps the text read at the top,
// moved with the text around it.
TEST(LongValue, AnUpdateKeepsTheTextReadAtTheTop) {
  const QString value = elements_test::short_words(300'000);
  struct Case {
    const char* name;
    QString update;
    qsizetype moved;  // how far the text read moves
  };
  const Case cases[] = {
      {"one character more at the end", value + QStringLiteral("x"), 0},
      {"a word more at the start", QStringLiteral("word ") + value, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueOnPage shown(value, 900);
    ASSERT_TRUE(shown.laid_out_at(900));
    QScrollBar& bar = *shown.view->verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    ASSERT_EQ(shown.faults_when_placed(value), QStringList());
    ASSERT_TRUE(ui_test::wait_for_posted());
    const qsizetype top = shown.top_offset();
    ASSERT_GT(top, 50'000);
    shown.view->set_text(c.update);
    EXPECT_EQ(shown.faults_when_placed(c.update), QStringList());
    EXPECT_TRUE(ui_test::wait_until([&] { return shown.at_top(top + c.moved); }))
        << top + c.moved << " went to " << shown.top_offset();
  }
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

}  // namespace
