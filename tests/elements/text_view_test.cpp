#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"
#include "app/elements/yaml_block/fading_text.h"
#include "page_probe.h"
#include "ui/ui_actions.h"

namespace {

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
  EXPECT_GE(view.heightForWidth(400), 3 * line - 1);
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

// A big value (a CRD's schema, a ConfigMap's file): laid out once for each width it is given,
// not again for measuring and again for showing. Counted as the document's relayouts.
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
  ui_test::wait(20);
  int relayouts = 0;
  QObject::connect(view->view().document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                   [&] { ++relayouts; });
  for (const int width : {700, 500, 800}) {
    SCOPED_TRACE(width);
    relayouts = 0;
    page.resize(width, 600);
    ui_test::wait(20);
    EXPECT_EQ(view->width(), width - layout->contentsMargins().left() - layout->contentsMargins().right());
    EXPECT_LE(relayouts, 1);
    EXPECT_EQ(view->view().document()->textWidth(), view->view().viewport()->width());
  }
}

}  // namespace
