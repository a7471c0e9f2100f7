#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/controls/elided_label.h"
#include "app/controls/find_field.h"
#include "app/controls/text_field.h"
#include "app/controls/accessible/line_edit.h"
#include "app/controls/accessible/plain_text_edit.h"
#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "app/shell/search_field.h"
#include "text_questions.h"

namespace {

using namespace text_questions;

// Each question gets this long before the suite gives up on the program: a question that hangs
// would otherwise hang the suite.
constexpr std::chrono::seconds ANSWER_LIMIT{10};
constexpr int NO_ANSWER = 3;

// Ends the process with NO_ANSWER and the question on standard error when a question asked
// through it is not answered within ANSWER_LIMIT.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          while (!done_) {
            const auto asked = asked_;
            if (!changed_.wait_until(lock, since_ + ANSWER_LIMIT, [&] { return done_ || asked_ != asked; }) &&
                question_.has_value()) {
              std::fprintf(stderr, "no answer within %lld s to %s\n", static_cast<long long>(ANSWER_LIMIT.count()),
                           question_->c_str());
              std::fflush(stderr);
              std::_Exit(NO_ANSWER);
            }
          }
        }) {}

  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  template <typename Answer>
  auto ask(std::string question, Answer&& answer) {
    set(std::move(question));
    auto result = answer();
    set(std::nullopt);
    return result;
  }

 private:
  void set(std::optional<std::string> question) {
    {
      std::lock_guard lock(mutex_);
      question_ = std::move(question);
      since_ = std::chrono::steady_clock::now();
      ++asked_;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> question_;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
  unsigned long asked_ = 0;
  bool done_ = false;
  std::thread thread_;
};

Answer ask(Watchdog& watchdog, const QAccessibleTextInterface& text, Question question, int offset,
           Boundary boundary) {
  const std::string asked = std::string(name_of(question)) + "(" + std::to_string(offset) + ", " +
                            name_of(boundary) + ") of \"" + text.text(0, text.characterCount()).toStdString() + "\"";
  return watchdog.ask(asked, [&] { return text_questions::ask(text, question, offset, boundary); });
}

// Qt's generic answers, for a text of its own: the ones the fields repeat where they do not hang.
class QtsGenericText final : public QAccessibleTextInterface {
 public:
  explicit QtsGenericText(QString text) : text_(std::move(text)) {}

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return text_.mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(text_.size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = *end = -1;
    return {};
  }

 private:
  QString text_;
};

// Texts a field may hold: none, one word, words with spaces and marks, leading and trailing
// spaces, several sentences, letters beyond ASCII and a character beyond the BMP.
const char* const TEXTS[] = {
    "",
    "cert",
    "pay",
    "a",
    " ",
    "cert-manager, web-01.",
    " pay ",
    "pay  ",
    "Hello world. Is it? Yes!",
    "...x",
    "grüße aus Köln",
    "日本語のテキスト",
    "ok \U0001F642 done",
};

// The field's ways of standing for its caret and its end, and offsets outside the text.
std::vector<int> offsets_for(int length) {
  std::vector<int> offsets;
  for (int offset = -3; offset <= length + 2; ++offset) offsets.push_back(offset);
  return offsets;
}

bool item_edge_at_start(const QString& text, Boundary boundary) {
  if (boundary != QAccessible::WordBoundary) return true;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(0);
  return (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
}

// Whether Qt's generic textAtOffset finds the end of the item: its search backwards for the
// item's start must stop within the text (it does not at the start of a text that opens with
// no word), and short of the end (where it never finds a next boundary).
bool qt_answers_at(const QString& text, int offset, Boundary boundary, const Answer& ours) {
  if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary ||
      boundary == QAccessible::NoBoundary || ours.start < 0) {
    return true;
  }
  if (ours.start == text.size()) return false;
  return !(offset == 0 && !item_edge_at_start(text, boundary));
}

void expect_consistent(const QString& text, const Answer& answer) {
  if (answer.start == -1 && answer.end == -1) {
    EXPECT_TRUE(answer.text.isEmpty()) << answer;
    return;
  }
  if (answer.start == -1) {
    EXPECT_EQ(answer.end, 0) << answer;
    EXPECT_TRUE(answer.text.isEmpty()) << answer;
    return;
  }
  EXPECT_GE(answer.start, 0) << answer;
  EXPECT_LE(answer.start, answer.end) << answer;
  EXPECT_LE(answer.end, text.size()) << answer;
  EXPECT_EQ(answer.text, text.mid(answer.start, answer.end - answer.start)) << answer;
}

struct Field {
  const char* name;
  std::function<std::unique_ptr<QLineEdit>()> make;
};

const Field FIELDS[] = {
    {"QLineEdit", [] { return std::make_unique<QLineEdit>(); }},
    {"find field", [] { return std::make_unique<controls::find_field::FindField>(nullptr); }},
    {"search field", [] { return std::make_unique<shell::SearchField>(controls::style::Style::dark()); }},
};

TEST(LineEditAccessible, AnswersEveryQuestionAtEveryOffsetAsQtDoesWhereQtAnswers) {
  controls::accessible::line_edit::install();
  Watchdog watchdog;
  for (const Field& field : FIELDS) {
    SCOPED_TRACE(field.name);
    auto edit = field.make();
    QAccessibleTextInterface& text = text_of(*edit);
    for (const char* value : TEXTS) {
      const QString content = QString::fromUtf8(value);
      SCOPED_TRACE(value);
      edit->setText(content);
      ASSERT_EQ(text.characterCount(), content.size());
      const QtsGenericText qt(content);
      for (const int caret : {0, static_cast<int>(content.size())}) {
        edit->setCursorPosition(caret);
        for (const Question question : QUESTIONS) {
          for (const Boundary boundary : BOUNDARIES) {
            for (const int offset : offsets_for(static_cast<int>(content.size()))) {
              SCOPED_TRACE(testing::Message() << name_of(question) << "(" << offset << ", " << name_of(boundary)
                                              << ") caret " << caret);
              const Answer ours = ask(watchdog, text, question, offset, boundary);
              expect_consistent(content, ours);
              // -2 is the caret; Qt's generic interface does not know it.
              const int asked = offset == -2 ? caret : offset;
              if (question == Question::At && !qt_answers_at(content, asked, boundary, ours)) continue;
              EXPECT_EQ(ours, ask(watchdog, qt, question, asked, boundary));
            }
          }
        }
      }
    }
  }
}

// Where Qt's own answer hangs, the item at an offset is the one that starts there or before,
// as everywhere else: at the end that is the empty item at the end, and at the start of a text
// that opens with no word, the spaces or marks before the first word.
const Case CASES[] = {
    {"cert", Question::At, 4, QAccessible::WordBoundary, {"", 4, 4}},
    {"cert", Question::At, -1, QAccessible::WordBoundary, {"", 4, 4}},
    {"cert", Question::At, -2, QAccessible::WordBoundary, {"", 4, 4}},
    {"cert", Question::At, 4, QAccessible::SentenceBoundary, {"", 4, 4}},
    {"cert", Question::At, 3, QAccessible::WordBoundary, {"cert", 0, 4}},
    {"cert", Question::At, 0, QAccessible::SentenceBoundary, {"cert", 0, 4}},
    {"cert", Question::At, 4, QAccessible::CharBoundary, {"", -1, -1}},
    {"cert", Question::At, 4, QAccessible::LineBoundary, {"cert", 0, 4}},
    {"cert", Question::At, 4, QAccessible::NoBoundary, {"cert", 0, 4}},
    {"cert", Question::At, 5, QAccessible::WordBoundary, {"", -1, -1}},
    {"cert", Question::Before, 4, QAccessible::WordBoundary, {"cert", 0, 4}},
    {"cert", Question::Before, 2, QAccessible::WordBoundary, {"", -1, 0}},
    {"cert", Question::After, 0, QAccessible::WordBoundary, {"", -1, -1}},
    {"pay", Question::At, 3, QAccessible::WordBoundary, {"", 3, 3}},
    {"pay ", Question::At, 4, QAccessible::WordBoundary, {" ", 3, 4}},
    {" pay", Question::At, 0, QAccessible::WordBoundary, {" ", 0, 1}},
    {" pay", Question::At, 1, QAccessible::WordBoundary, {"pay", 1, 4}},
    {"...x", Question::At, 0, QAccessible::WordBoundary, {"...", 0, 3}},
    {"web-01, api", Question::At, 11, QAccessible::WordBoundary, {"", 11, 11}},
    {"web-01, api", Question::At, 8, QAccessible::WordBoundary, {"api", 8, 11}},
    {"Hello world. Bye.", Question::At, 5, QAccessible::SentenceBoundary, {"Hello world. ", 0, 13}},
    {"Hello world. Bye.", Question::At, 17, QAccessible::SentenceBoundary, {"", 17, 17}},
    {"Hello world. Bye.", Question::After, 0, QAccessible::SentenceBoundary, {"Bye.", 13, 17}},
    {"Hello world. Bye.", Question::Before, 17, QAccessible::SentenceBoundary, {"Bye.", 13, 17}},
    {"grüße", Question::At, 5, QAccessible::WordBoundary, {"", 5, 5}},
    {"grüße", Question::At, 2, QAccessible::WordBoundary, {"grüße", 0, 5}},
    {"grüße", Question::At, 2, QAccessible::CharBoundary, {"ü", 2, 3}},
    {"ok \U0001F642", Question::At, 4, QAccessible::CharBoundary, {"\U0001F642", 3, 5}},
    {"", Question::At, 0, QAccessible::WordBoundary, {"", -1, -1}},
    {"", Question::At, -1, QAccessible::NoBoundary, {"", -1, -1}},
};

TEST(LineEditAccessible, ItemsWhereQtsOwnSearchNeverEnds) {
  controls::accessible::line_edit::install();
  Watchdog watchdog;
  QLineEdit edit;
  QAccessibleTextInterface& text = text_of(edit);
  for (const Case& c : CASES) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << name_of(c.question) << "(" << c.offset << ", "
                                    << name_of(c.boundary) << ")");
    edit.setText(QString::fromUtf8(c.text));
    edit.end(false);
    EXPECT_EQ(ask(watchdog, text, c.question, c.offset, c.boundary), c.expected);
  }
}

TEST(LineEditAccessible, APasswordTellsNoItemAndNoText) {
  controls::accessible::line_edit::install();
  Watchdog watchdog;
  for (const auto mode : {QLineEdit::Password, QLineEdit::NoEcho, QLineEdit::PasswordEchoOnEdit}) {
    SCOPED_TRACE(mode);
    QLineEdit edit(QStringLiteral("secret word"));
    edit.setEchoMode(mode);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
    QAccessibleTextInterface& text = text_of(edit);
    EXPECT_TRUE(iface->state().passwordEdit);
    EXPECT_EQ(text.text(0, text.characterCount()), QString());
    EXPECT_EQ(text.characterRect(0), QRect());
    EXPECT_FALSE(iface->text(QAccessible::Value).contains(QStringLiteral("secret")));
    for (const Question question : QUESTIONS) {
      for (const Boundary boundary : BOUNDARIES) {
        for (const int offset : {-2, -1, 0, 3, 11}) {
          EXPECT_EQ(ask(watchdog, text, question, offset, boundary), (Answer{{}, -1, -1}));
        }
      }
    }
  }
}

// What a screen reader reads besides the text items keeps to Qt's line-edit interface.
TEST(LineEditAccessible, KeepsQtsRoleStateTextAndEditing) {
  controls::accessible::line_edit::install();
  controls::find_field::FindField field(nullptr);
  field.setText(QStringLiteral("pay"));
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&field);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_TRUE(iface->state().editable);
  EXPECT_TRUE(iface->state().selectableText);
  EXPECT_FALSE(iface->state().readOnly);
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("pay"));
  field.setText({});
  EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Find"));
  field.setText(QStringLiteral("pay"));
  ASSERT_NE(iface->actionInterface(), nullptr);

  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  text->setSelection(0, 1, 3);
  EXPECT_EQ(text->selectionCount(), 1);
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  text->setCursorPosition(2);
  EXPECT_EQ(text->cursorPosition(), 2);
  EXPECT_EQ(text->text(1, 3), QStringLiteral("ay"));

  field.resize(200, 30);
  const QRect first = text->characterRect(0);
  const QRect second = text->characterRect(1);
  EXPECT_FALSE(first.isEmpty());
  EXPECT_GT(second.left(), first.left());
  EXPECT_EQ(text->characterRect(3), QRect());
  EXPECT_EQ(text->offsetAtPoint(second.topLeft() + QPoint(second.width() / 4, second.height() / 2)), 1);

  QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(3, QStringLiteral("ment"));
  EXPECT_EQ(field.text(), QStringLiteral("payment"));
  editable->replaceText(0, 3, QStringLiteral("PAY"));
  EXPECT_EQ(field.text(), QStringLiteral("PAYment"));
  editable->deleteText(3, 7);
  EXPECT_EQ(field.text(), QStringLiteral("PAY"));
  iface->setText(QAccessible::Value, QStringLiteral("cert"));
  EXPECT_EQ(field.text(), QStringLiteral("cert"));

  field.setReadOnly(true);
  EXPECT_TRUE(iface->state().readOnly);
}

// A field that places its text past a frame: a leading icon, text margins and centred text.
std::unique_ptr<QLineEdit> centred_field_with_icon() {
  auto edit = std::make_unique<QLineEdit>();
  QPixmap icon(16, 16);
  icon.fill(Qt::gray);
  edit->addAction(QIcon(icon), QLineEdit::LeadingPosition);
  edit->setTextMargins(6, 3, 0, 0);
  edit->setAlignment(Qt::AlignCenter);
  return edit;
}

// Words long enough to scroll any field, ending in a W between spaces.
QString long_text_ending_in_w() { return QStringLiteral("web-01 payment-api ").repeated(100) + QStringLiteral("  W  "); }

struct PlacedField {
  const char* name;
  std::function<std::unique_ptr<QLineEdit>()> make;
  QString text;
};

// Fields that draw their text away from the widget's corner: the Home search field (an icon in
// front, a style sheet's padding and frame), a list's find field scrolled to its end, and a
// centred field with an icon and margins.
const PlacedField PLACED_FIELDS[] = {
    {"search field", [] { return std::make_unique<shell::SearchField>(controls::style::Style::dark()); },
     QStringLiteral(" W ")},
    {"find field scrolled to its end", [] { return std::make_unique<controls::find_field::FindField>(nullptr); },
     long_text_ending_in_w()},
    {"centred field with an icon", centred_field_with_icon, QStringLiteral(" W ")},
};

// Shows the field holding `text` with its caret at the end, and paints it: the field sets its
// scroll when it paints.
void show_painted(QLineEdit& edit, const QString& text) {
  edit.resize(300, 28);
  edit.setText(text);
  edit.end(false);
  edit.show();
  edit.grab();
}

// The pixels of the rightmost character the field draws, in the field's coordinates: those that
// change with the text's colour, right of the last gap of a few pixels between them.
QRect ink_of_last_character(QLineEdit& edit) {
  const auto painted_in = [&edit](const QColor& colour) {
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, colour);
    edit.setPalette(palette);
    return edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage red = painted_in(Qt::red);
  const QImage blue = painted_in(Qt::blue);
  std::vector<QPoint> ink;
  for (int y = 0; y < red.height(); ++y) {
    for (int x = 0; x < red.width(); ++x) {
      // More than a quarter covered: the faintest edge of a glyph is not counted.
      if (std::abs(qRed(red.pixel(x, y)) - qRed(blue.pixel(x, y))) > 64) ink.emplace_back(x, y);
    }
  }
  std::sort(ink.begin(), ink.end(), [](QPoint a, QPoint b) { return a.x() > b.x(); });
  QRect character;
  for (const QPoint pixel : ink) {
    if (!character.isNull() && pixel.x() < character.left() - 3) break;
    character |= QRect(pixel, QSize(1, 1));
  }
  return character;
}

QRect in_field(const QLineEdit& edit, const QRect& global) { return global.translated(-edit.mapToGlobal(QPoint(0, 0))); }

TEST(LineEditAccessible, PlacesACharacterWhereTheFieldDrawsIt) {
  controls::accessible::line_edit::install();
  for (const PlacedField& placed : PLACED_FIELDS) {
    SCOPED_TRACE(placed.name);
    const auto edit = placed.make();
    QAccessibleTextInterface& text = text_of(*edit);
    // Asked first about another text: the places follow the text.
    show_painted(*edit, QStringLiteral("cert"));
    ASSERT_FALSE(text.characterRect(0).isEmpty());
    show_painted(*edit, placed.text);
    // Then narrower, the text unchanged: the field aligns and scrolls it anew.
    for (const int width : {300, 220}) {
      SCOPED_TRACE(width);
      edit->resize(width, 28);
      const QRect ink = ink_of_last_character(*edit);
      ASSERT_FALSE(ink.isEmpty());
      const auto w = static_cast<int>(placed.text.lastIndexOf(QLatin1Char('W')));
      const QRect rect = in_field(*edit, text.characterRect(w));
      EXPECT_TRUE(rect.contains(ink)) << "W drawn at " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                      << ink.height() << ", placed at " << rect.x() << "," << rect.y() << " "
                                      << rect.width() << "x" << rect.height();
      const QFontMetrics metrics(edit->font());
      EXPECT_LE(std::abs(rect.width() - metrics.horizontalAdvance(QLatin1Char('W'))), 1);
      EXPECT_LE(rect.height(), metrics.height() + 1);
    }
  }
}

// A screen reader finds the character under the pointer with offsetAtPoint, the field's own
// answer: a point a quarter into each character's rectangle (from where the character starts: its
// right in right-to-left text) must give back that character, in sight or scrolled away.
TEST(LineEditAccessible, APointInACharacterGivesThatCharacter) {
  controls::accessible::line_edit::install();
  struct Text {
    const char* name;
    QString text;
  };
  const Text texts[] = {
      {"words", long_text_ending_in_w()},
      {"marks, ligatures, wide letters",
       QString::fromUtf8("fine office e\u0301te\u0301 日本語 ok \U0001F642 Wave AVA ").repeated(20)},
      {"tabs", QStringLiteral("a\tbc\tW ").repeated(20)},
      {"right to left", QString::fromUtf8("שלום עולם ").repeated(20)},
  };
  for (const PlacedField& placed : PLACED_FIELDS) {
    const auto edit = placed.make();
    QAccessibleTextInterface& text = text_of(*edit);
    for (const Text& shown : texts) {
      SCOPED_TRACE(testing::Message() << placed.name << ", " << shown.name);
      show_painted(*edit, shown.text);
      const bool right_to_left = shown.text.isRightToLeft();
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, shown.text);
      for (auto offset = characters.position(); offset >= 0 && offset < shown.text.size();
           offset = characters.toNextBoundary()) {
        const QRect rect = text.characterRect(static_cast<int>(offset));
        const int quarter = rect.width() / 4;
        const QPoint point(right_to_left ? rect.x() + rect.width() - quarter : rect.x() + quarter, rect.center().y());
        ASSERT_EQ(text.offsetAtPoint(point), offset) << "at " << point.x() << "," << point.y();
      }
    }
  }
}

// Offsets come from any client: at the limits of int every question is answered and every edit
// made within the text, with no arithmetic that overflows (a build with -fsanitize=undefined
// reports any) and no text grown to the offset asked for.
TEST(LineEditAccessible, OffsetsAtTheLimitsOfIntAreAnsweredWithinTheText) {
  controls::accessible::line_edit::install();
  Watchdog watchdog;
  QLineEdit edit(QStringLiteral("cert pay"));
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
  QAccessibleTextInterface& text = *iface->textInterface();
  QAccessibleEditableTextInterface& editable = *iface->editableTextInterface();

  EXPECT_EQ(text.text(INT_MIN, INT_MAX), QStringLiteral("cert pay"));
  EXPECT_EQ(text.text(INT_MAX, INT_MIN), QString());
  EXPECT_EQ(text.text(INT_MAX, INT_MAX), QString());
  for (const int offset : {INT_MIN, INT_MIN + 1, -3, 9, INT_MAX - 1, INT_MAX}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(text.characterRect(offset), QRect());
    int start = 0;
    int end = 0;
    text.attributes(offset, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(-1, -1)) << "attributes";
    for (const Question question : QUESTIONS) {
      for (const Boundary boundary : BOUNDARIES) {
        EXPECT_EQ(ask(watchdog, text, question, offset, boundary), (Answer{{}, -1, -1}));
      }
    }
  }
  EXPECT_EQ(text.offsetAtPoint(QPoint(INT_MAX, INT_MIN)), -1);
  EXPECT_EQ(text.offsetAtPoint(QPoint(INT_MIN, INT_MAX)), -1);

  // A selection, a caret or an edit outside the text is refused.
  text.setSelection(0, 2, 6);
  text.setSelection(0, INT_MIN, INT_MAX);
  text.addSelection(INT_MAX, 3);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("rt p"));
  text.setCursorPosition(INT_MIN);
  text.scrollToSubstring(INT_MAX, INT_MIN);
  EXPECT_EQ(edit.cursorPosition(), 6);
  editable.insertText(INT_MAX, QStringLiteral("!"));
  editable.insertText(INT_MIN, QStringLiteral("¡"));
  editable.replaceText(INT_MAX, INT_MAX, QStringLiteral("?"));
  editable.replaceText(INT_MIN, 1, QString());
  editable.deleteText(INT_MAX, INT_MIN);
  editable.deleteText(INT_MIN, INT_MAX);
  EXPECT_EQ(edit.text(), QStringLiteral("cert pay"));
  editable.insertText(8, QStringLiteral("!"));
  editable.deleteText(0, 1);
  EXPECT_EQ(edit.text(), QStringLiteral("ert pay!"));
}

// Qt's own line-edit interface, asked for the word at the end of the text, never answers: the
// reason this interface exists. Should a Qt release answer, this fails, and the interface can go.
TEST(LineEditAccessibleDeathTest, QtsOwnInterfaceNeverAnswersForTheWordAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Watchdog watchdog;
        QLineEdit edit(QStringLiteral("cert"));
        ask(watchdog, text_of(edit), Question::At, 4, QAccessible::WordBoundary);
        std::_Exit(0);
      },
      testing::ExitedWithCode(NO_ANSWER), R"(no answer within [0-9]+ s to textAtOffset\(4, word\) of "cert")");
}

// Every other text the program shows answers every question too: the YAML page, the Logs page
// and the detail page's values (plain text edits) with the program's multi-line interface;
// labels and table cells have no text items in Qt 6.4, and must answer should Qt give them some.
TEST(LineEditAccessible, EveryOtherTextAnswersEveryQuestionAtEveryOffset) {
  controls::accessible::line_edit::install();
  controls::accessible::plain_text_edit::install();
  Watchdog watchdog;
  const controls::style::Style style = controls::style::Style::dark();
  const QString content = QString::fromUtf8("kind: Pod\nmetadata:\n  name: web-01 \n\nspec: {}\n¡grüße! 日本\n");
  const auto with_text = [&content](auto* widget) {
    widget->setText(content);
    return std::unique_ptr<QWidget>(widget);
  };
  const auto with_plain_text = [&content](QPlainTextEdit* edit) {
    edit->setPlainText(content);
    return std::unique_ptr<QWidget>(edit);
  };
  struct View {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const View views[] = {
      {"QPlainTextEdit", [&] { return with_plain_text(new QPlainTextEdit); }},
      {"YAML editor", [&] { return with_plain_text(new panels::entity::Yaml(style)); }},
      {"text view",
       [&] { return with_plain_text(new elements::common::text_field::ResizeTextView(QColor(Qt::white), 13.0)); }},
      {"label", [&] { return with_text(elements::common::text_field::title_text_field(QColor(Qt::white), 13.0)); }},
      {"elided label", [&] { return with_text(new controls::elided_label::ElidedLabel); }},
  };
  int with_items = 0;
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    const auto widget = view.make();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget.get());
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    if (text == nullptr) continue;
    ++with_items;
    const int length = text->characterCount();
    for (const Question question : QUESTIONS) {
      for (const Boundary boundary : BOUNDARIES) {
        for (const int offset : offsets_for(length)) {
          SCOPED_TRACE(testing::Message() << name_of(question) << "(" << offset << ", " << name_of(boundary) << ")");
          const Answer answer = ask(watchdog, *text, question, offset, boundary);
          EXPECT_LE(answer.start, answer.end) << answer;
          EXPECT_EQ(answer.text, text->text(answer.start, answer.end)) << answer;
        }
      }
    }
  }
  EXPECT_GE(with_items, 3);
}

}  // namespace
