// A screen reader asks for the character under a point (AT-SPI's GetOffsetAtPoint): the one
// whose place holds the point, right of its middle too, where Qt answers the nearest caret place
// (there, the next character); right to left, at its logical offset; beside a row, the offset at
// that end of the row. In every text the program answers for: fields, plain text views, the
// YAML editor, the Logs page's text and a detail page's values.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"
#include "app/panels/entity/log_text.h"
#include "app/panels/entity/yaml_editor.h"
#include "ui/accessible_names.h"

namespace {

using elements::common::text_field::ResizeTextView;

// A text widget of one kind, shown holding a text.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<QWidget>(const QString&)> show;
};

std::unique_ptr<QWidget> shown(std::unique_ptr<QWidget> widget, int width, int height) {
  widget->resize(width, height);
  widget->show();
  // A field sets its scroll as it paints.
  widget->grab();
  return widget;
}

const Kind SINGLE_LINE[] = {
    {"field",
     [](const QString& text) {
       auto edit = std::make_unique<QLineEdit>(text);
       edit->setCursorPosition(0);
       return shown(std::move(edit), 320, 28);
     }},
};

const Kind MULTI_LINE[] = {
    {"plain text view",
     [](const QString& text) {
       auto edit = std::make_unique<QPlainTextEdit>();
       edit->setPlainText(text);
       return shown(std::move(edit), 260, 220);
     }},
    {"YAML editor",
     [](const QString& text) {
       auto editor = std::make_unique<panels::entity::Yaml>(controls::style::Style::dark());
       editor->set_loaded_text(text);
       return shown(std::move(editor), 300, 220);
     }},
    {"Logs page text",
     [](const QString& text) {
       auto logs = std::make_unique<panels::entity::LogText>();
       logs->setReadOnly(true);
       logs->setPlainText(text);
       return shown(std::move(logs), 260, 220);
     }},
    {"detail value",
     [](const QString& text) {
       auto value = std::make_unique<ResizeTextView>(QColor(250, 250, 250), 14);
       value->set_text(text);
       return shown(std::move(value), 260, 220);
     }},
};

struct Text {
  const char* name;
  QString text;
};

const Text SINGLE_LINE_TEXTS[] = {
    {"words", QStringLiteral("web-01 payment-api Running ").repeated(4)},
    {"marks and wide letters", QString::fromUtf8("fine e\u0301te\u0301 日本語 \U0001F642 Wave AVA")},
    {"tabs", QStringLiteral("a\tbc\tW ").repeated(3)},
    {"right to left", QString::fromUtf8("שלום עולם ").repeated(3)},
};

const Text MULTI_LINE_TEXTS[] = {
    {"lines that wrap",
     QStringLiteral("kind: Pod\nmetadata:\n  name: web-01 with a name long enough to wrap in the view\n  ns: shop")},
    {"marks, wide letters, tabs", QString::fromUtf8("e\u0301te\u0301 日本語 \U0001F642\n\tkey:\tvalue\nWAVE")},
    {"right to left", QString::fromUtf8("שלום עולם שלום עולם שלום עולם שלום עולם\nשלום")},
};

QAccessibleTextInterface& text_of(QWidget& widget) { return *ui_test::accessible_text_of(widget).textInterface(); }

// The visible part of a text widget, on the screen.
QRect sight_of(QWidget& widget) {
  QWidget* area = widget.inherits("QAbstractScrollArea") ? static_cast<QPlainTextEdit&>(widget).viewport() : &widget;
  return {area->mapToGlobal(QPoint(0, 0)), area->size()};
}

class OffsetAtPoint : public testing::Test {
 protected:
  void SetUp() override { controls::accessible::install(); }
};

// Points a quarter and three quarters across each character in sight (from the left: from its
// start left to right, from its end right to left) give back that character; a pixel that two
// characters' places share (they are whole pixels) is left out.
TEST_F(OffsetAtPoint, APointAcrossACharacterIsThatCharacter) {
  struct Group {
    const Kind* kinds;
    std::size_t kind_count;
    const Text* texts;
    std::size_t text_count;
  };
  const Group groups[] = {
      {SINGLE_LINE, std::size(SINGLE_LINE), SINGLE_LINE_TEXTS, std::size(SINGLE_LINE_TEXTS)},
      {MULTI_LINE, std::size(MULTI_LINE), MULTI_LINE_TEXTS, std::size(MULTI_LINE_TEXTS)},
  };
  for (const Group& group : groups) {
    for (std::size_t k = 0; k < group.kind_count; ++k) {
      for (std::size_t t = 0; t < group.text_count; ++t) {
        const Kind& kind = group.kinds[k];
        const Text& shown = group.texts[t];
        SCOPED_TRACE(testing::Message() << kind.name << ", " << shown.name);
        const auto widget = kind.show(shown.text);
        QAccessibleTextInterface& text = text_of(*widget);
        const QRect sight = sight_of(*widget);
        std::vector<std::pair<int, QRect>> places;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, shown.text);
        for (auto offset = characters.position(); offset >= 0 && offset < shown.text.size();
             offset = characters.toNextBoundary()) {
          const QRect place = text.characterRect(static_cast<int>(offset));
          if (shown.text[offset] != QLatin1Char('\n') && sight.contains(place)) places.emplace_back(offset, place);
        }
        int checked = 0;
        for (const auto& [offset, place] : places) {
          for (const int quarters : {1, 3}) {
            // The pixel whose middle is that far across.
            const QPoint point(place.x() + (place.width() * quarters - 2) / 4, place.center().y());
            if (!place.contains(point) ||
                std::ranges::count_if(places, [&](const auto& other) { return other.second.contains(point); }) != 1) {
              continue;
            }
            ASSERT_EQ(text.offsetAtPoint(point), offset)
                << quarters << " quarters across \"" << shown.text.mid(offset, 1).toStdString() << "\"";
            if (quarters == 3) ++checked;
          }
        }
        EXPECT_GE(checked, 8);
      }
    }
  }
}

// Beside a row the offset at that end of it: past a line's end its line feed, past the text's
// end the end; beside a wrapped row, its own last character, never the next row's first (right
// to left, the row's end is on its left).
TEST_F(OffsetAtPoint, BesideARowIsTheOffsetAtThatEnd) {
  const QString hebrew = QString::fromUtf8("שלום עולם ").repeated(6) + QString::fromUtf8("שלום");
  // Where no offset is given, the row's first or last character.
  constexpr int ROWS_FIRST = -1;
  constexpr int ROWS_LAST = -2;
  struct Case {
    const char* name;
    const Kind& kind;
    QString text;
    int row_of;  // an offset on the row
    bool left;   // beside its left, else its right
    int expected;
  };
  const Kind& field = SINGLE_LINE[0];
  const Kind& view = MULTI_LINE[0];
  const Case cases[] = {
      {"right of a field's text", field, QStringLiteral("cert pay"), 0, false, 8},
      {"left of a field's right-to-left text", field, QString::fromUtf8("שלום"), 0, true, 4},
      {"right of a field's right-to-left text", field, QString::fromUtf8("שלום"), 0, false, 0},
      {"right of a line", view, QStringLiteral("kind: Pod\nspec: {}"), 2, false, 9},
      {"right of the last line", view, QStringLiteral("kind: Pod\nspec: {}"), 12, false, 18},
      {"left of a wrapped right-to-left row", view, hebrew, 0, true, ROWS_LAST},
      {"right of the last right-to-left row", view, hebrew, static_cast<int>(hebrew.size()) - 1, false, ROWS_FIRST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto widget = c.kind.show(c.text);
    QAccessibleTextInterface& text = text_of(*widget);
    const QRect sight = sight_of(*widget);
    const QRect row = text.characterRect(c.row_of);
    ASSERT_FALSE(row.isEmpty());
    int expected = c.expected;
    if (expected < 0) {
      int first = c.row_of;
      while (first > 0 && text.characterRect(first - 1).y() == row.y()) --first;
      int last = c.row_of;
      while (last + 1 < text.characterCount() && text.characterRect(last + 1).y() == row.y()) ++last;
      ASSERT_TRUE(first > 0 || last + 1 < text.characterCount()) << "the text wraps";
      expected = expected == ROWS_FIRST ? first : last;
    }
    const QPoint point(c.left ? sight.left() + 1 : sight.right() - 1, row.center().y());
    EXPECT_EQ(text.offsetAtPoint(point), expected);
  }
}

// Random texts of every kind of character (left to right and right to left paragraphs, marks,
// wide letters, tabs, spaces where rows wrap) and random points in sight: wherever exactly one
// character's place holds a point, the answer is that character.
TEST_F(OffsetAtPoint, RandomPointsAnswerTheCharacterWhosePlaceHoldsThem) {
  const QString pieces[] = {QStringLiteral("pod"), QStringLiteral("W"), QStringLiteral(" "), QStringLiteral("\t"),
                            QString::fromUtf8("e\u0301"), QString::fromUtf8("日本"), QString::fromUtf8("\U0001F642"),
                            QStringLiteral("iii"), QStringLiteral("-")};
  const QString hebrew[] = {QString::fromUtf8("שלום"), QString::fromUtf8(" "), QString::fromUtf8("עולם")};
  std::mt19937 random(20240611);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int checked = 0;
  for (int round = 0; round < 24; ++round) {
    // A field's line and each paragraph read one way: where the way changes within a row, a
    // character's place is not the stretch between its caret places.
    const bool single = round % 4 == 0;
    const bool field_right_to_left = pick(3) == 0;
    QString value;
    for (int line = 0; line < 6; ++line) {
      const bool right_to_left = single ? field_right_to_left : pick(3) == 0;
      for (int piece = pick(14); piece >= 0; --piece) {
        value += right_to_left ? hebrew[pick(3)] : pieces[pick(static_cast<int>(std::size(pieces)))];
      }
      if (line < 5) value += QLatin1Char('\n');
    }
    const Kind& kind = single ? SINGLE_LINE[0] : MULTI_LINE[static_cast<std::size_t>(pick(std::size(MULTI_LINE)))];
    if (single) value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SCOPED_TRACE(testing::Message() << kind.name << ": " << value.toStdString());
    const auto widget = kind.show(value);
    QAccessibleTextInterface& text = text_of(*widget);
    const QRect sight = sight_of(*widget);
    std::vector<std::pair<int, QRect>> places;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, value);
    for (auto offset = characters.position(); offset >= 0 && offset < value.size();
         offset = characters.toNextBoundary()) {
      if (value[offset] != QLatin1Char('\n')) places.emplace_back(offset, text.characterRect(static_cast<int>(offset)));
    }
    for (int i = 0; i < 400; ++i) {
      const QPoint point(sight.x() + pick(sight.width()), sight.y() + pick(sight.height()));
      int holding = -1;
      int holders = 0;
      for (const auto& [offset, place] : places) {
        // A pixel's edges are shared where places meet: those points are left out.
        if (place.adjusted(1, 0, -1, 0).contains(point)) {
          holding = offset;
          ++holders;
        } else if (place.contains(point)) {
          holders += 2;
        }
      }
      if (holders != 1) continue;
      ASSERT_EQ(text.offsetAtPoint(point), holding) << "at " << point.x() - sight.x() << "," << point.y() - sight.y();
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000);
}

}  // namespace
