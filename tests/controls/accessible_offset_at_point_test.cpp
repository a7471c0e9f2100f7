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
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/controls/accessible/held_text.h"
#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"
#include "app/panels/entity/log_text.h"
#include "app/panels/entity/yaml_editor.h"
#include "painted_text.h"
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

// The characters `widget` paints, at the offsets its accessible text reads them: a field's at
// those of its shown text, a view's at its document's positions (a held text's at its own).
std::vector<painted_text::Character> painted_characters(QWidget& widget) {
  if (auto* field = qobject_cast<QLineEdit*>(&widget); field != nullptr) {
    return painted_text::of_field(*field, field->displayText());
  }
  auto& view = static_cast<QPlainTextEdit&>(widget);
  std::vector<painted_text::Character> painted = painted_text::of_view(view);
  const auto* held = controls::accessible::held_text::of(&view);
  if (held == nullptr) return painted;
  // A held text's document may hold what the text does not (a mark that sets a piece's direction).
  std::vector<painted_text::Character> held_characters;
  for (const painted_text::Character& character : painted) {
    const int offset = held->held_offset(character.offset);
    if (held->document_position(offset) == character.offset) held_characters.push_back({offset, character.box});
  }
  return held_characters;
}

// The painted character whose box holds `point`'s pixel whole; -1 where none or several do (the
// parts of a ligature share its glyph). A pixel that two characters or two rows share is left
// out: the widgets answer for its left edge (fields) or its middle.
int painted_under(const std::vector<painted_text::Character>& painted, QPoint point) {
  int found = -1;
  for (const painted_text::Character& character : painted) {
    const QRectF& box = character.box;
    if (point.x() < box.left() || point.x() + 1 > box.right() || point.y() < box.top() ||
        point.y() + 1 > box.bottom()) {
      continue;
    }
    if (found >= 0) return -1;
    found = character.offset;
  }
  return found;
}

// Whether `rect` is the place of the painted `character`: across, it holds the character's glyphs
// (past Qt's 64ths of a pixel), or lies on them where they draw other characters too (a ligature
// is shared among its characters); down, it holds their middle (a line is as high as the view
// makes it, the glyphs as high as the font).
bool placed_on(const QRect& rect, const painted_text::Character& character,
               const std::vector<painted_text::Character>& painted) {
  constexpr qreal fraction = 1.0 / 32;
  const QRectF& box = character.box;
  const qreal left = rect.left();
  const qreal right = rect.left() + rect.width();
  if (box.center().y() < rect.top() || box.center().y() >= rect.top() + rect.height()) return false;
  const bool shared = std::ranges::count_if(painted, [&](const painted_text::Character& other) {
                        return other.box == box;
                      }) > 1;
  if (shared) return std::floor(box.left()) <= left && right <= std::ceil(box.right()) && left < right;
  return left <= box.left() + fraction && box.right() - fraction <= right;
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

// In rows of both directions a character is drawn where its run is, not between its caret places
// (the caret at a run's first character stands at the run's far edge): the middle of each
// character's glyphs as painted, and the points a quarter and three quarters across them, answer
// that character, and its place holds its glyphs, in a left-to-right and a right-to-left
// paragraph, at each change of direction, in numbers inside a right-to-left run, in a mixed
// row that wraps, and in wrapped rows with tabs (Qt's natural width of such a row may end before
// the glyphs of a right-to-left run after a tab).
TEST_F(OffsetAtPoint, PointsAcrossACharactersGlyphsAreThatCharacterInEitherDirection) {
  const QString mixed = QString::fromUtf8("alpha שלום beta עולם gamma ספר delta");
  const Text texts[] = {
      {"left to right with right-to-left words", mixed},
      {"right to left with left-to-right words", QString::fromUtf8("שלום alpha עולם beta ספר gamma")},
      {"digits in a right-to-left run", QString::fromUtf8("pod שלום 123 עולם 4.5 ספר ok")},
      {"digits in a right-to-left paragraph", QString::fromUtf8("שלום 2024 עולם v1.2 ספר")},
      {"Arabic with digits", QString::fromUtf8("abc مرحبا 42 بالعالم xyz")},
      {"signed numbers and commas in a right-to-left paragraph", QString::fromUtf8("עולם -7 ספר 10% سلام, שלום, 4.5")},
      {"a mixed row that wraps", (mixed + QLatin1Char(' ')).repeated(3)},
      {"a left-to-right paragraph with tabs and right-to-left words that wraps",
       QString::fromUtf8("x بالعالم שלום سلام\t-7 ב web-01 שלום\tעולם 2024 بالعالم 123 עולם\tweb-01\t4.5 pod 123 بالعالم "
                         "سلام مرحبا سلام alpha\tمرحبا 123 4.5")},
  };
  struct Group {
    const Kind* kinds;
    std::size_t kind_count;
  };
  for (const Group& group : {Group{SINGLE_LINE, std::size(SINGLE_LINE)}, Group{MULTI_LINE, std::size(MULTI_LINE)}}) {
    for (std::size_t k = 0; k < group.kind_count; ++k) {
      for (const Text& shown : texts) {
        const Kind& kind = group.kinds[k];
        SCOPED_TRACE(testing::Message() << kind.name << ", " << shown.name);
        const auto widget = kind.show(shown.text);
        QAccessibleTextInterface& text = text_of(*widget);
        const QRect sight = sight_of(*widget);
        const std::vector<painted_text::Character> painted = painted_characters(*widget);
        int checked = 0;
        for (const painted_text::Character& character : painted) {
          const QRectF& box = character.box;
          if (!sight.contains(box.toAlignedRect())) continue;
          const std::string drawn = shown.text.mid(character.offset, 1).toStdString();
          const QRect place = text.characterRect(character.offset);
          EXPECT_TRUE(placed_on(place, character, painted)) << "\"" << drawn << "\" drawn at " << box.left() << ".."
                                                            << box.right() << ", placed at " << place.left() << ".."
                                                            << place.left() + place.width();
          for (const qreal across : {0.25, 0.5, 0.75}) {
            const QPoint point(static_cast<int>(std::floor(box.left() + box.width() * across)),
                               static_cast<int>(std::floor(box.center().y())));
            if (painted_under(painted, point) != character.offset) continue;
            EXPECT_EQ(text.offsetAtPoint(point), character.offset) << across << " across \"" << drawn << "\"";
            ++checked;
          }
        }
        EXPECT_GE(checked, 40);
      }
    }
  }
}

// A glyph that draws several characters (a ligature: "ffi", Arabic lam-alef) is shared among
// them in the order they read, each on its own part of it, as the caret steps through it; Qt
// bounds the parts off the glyph right to left and leaves a gap in a ligature of three. Across
// the glyph, every point answers one of its characters, in reading order, and each character's
// place lies on the glyph.
TEST_F(OffsetAtPoint, ALigatureIsSharedAmongItsCharactersInReadingOrder) {
  const Text texts[] = {
      {"left to right", QStringLiteral("office affine")},
      {"right to left", QString::fromUtf8("سلام لا")},
      {"right to left in a left-to-right paragraph", QString::fromUtf8("pod سلام web")},
  };
  for (const Kind* kind : {&SINGLE_LINE[0], &MULTI_LINE[0]}) {
    for (const Text& shown : texts) {
      SCOPED_TRACE(testing::Message() << kind->name << ", " << shown.name);
      const auto widget = kind->show(shown.text);
      // A font that joins "ffi" (the program's does not).
      widget->setFont(QFont(QStringLiteral("DejaVu Sans")));
      widget->grab();
      QAccessibleTextInterface& text = text_of(*widget);
      const std::vector<painted_text::Character> painted = painted_characters(*widget);
      int ligatures = 0;
      for (std::size_t i = 0; i < painted.size(); ++i) {
        const QRectF& glyph = painted[i].box;
        std::vector<int> parts;
        for (const painted_text::Character& character : painted) {
          if (character.box == glyph) parts.push_back(character.offset);
        }
        // Each ligature once, from its first character.
        if (parts.size() < 2 || parts.front() != painted[i].offset) continue;
        ++ligatures;
        const bool right_to_left = shown.text[parts.front()].direction() == QChar::DirAL;
        for (const int part : parts) {
          EXPECT_TRUE(placed_on(text.characterRect(part), painted[i], painted)) << "part at " << part;
        }
        // The parts met from the glyph's left to its right: their reading order, or its reverse.
        std::vector<int> met;
        const int y = static_cast<int>(std::floor(glyph.center().y()));
        for (int x = static_cast<int>(std::ceil(glyph.left())); x + 1 <= glyph.right(); ++x) {
          const int answer = text.offsetAtPoint(QPoint(x, y));
          ASSERT_TRUE(std::ranges::find(parts, answer) != parts.end()) << "at " << x - glyph.left() << ": " << answer;
          if (met.empty() || met.back() != answer) met.push_back(answer);
        }
        if (right_to_left) std::ranges::reverse(met);
        EXPECT_EQ(met, parts);
      }
      EXPECT_GE(ligatures, 1);
    }
  }
}

// Beside a row the offset at that end of it: past a line's end its line feed, past the text's
// end the end; beside a wrapped row, its own last character, never the next row's first (right
// to left, the row's end is on its left); beside a right-to-left row's start, its first, never
// the row before's last (Qt's answer right of a row that follows a wrapped one).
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
      {"right of a wrapped right-to-left row after a wrapped one", view, hebrew.repeated(2),
       static_cast<int>(hebrew.size()), false, ROWS_FIRST},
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

// Random texts of Latin, Hebrew and Arabic words and numbers between spaces and tabs, in
// paragraphs of either direction, at random widths, and random points in sight: wherever the
// glyphs of exactly one character are painted under a point, the answer is that character, and
// each character's place holds its glyphs.
TEST_F(OffsetAtPoint, RandomMixedTextsAnswerTheCharacterPaintedUnderAPoint) {
  const QString latin[] = {QStringLiteral("alpha"), QStringLiteral("pod"), QStringLiteral("web-01"),
                           QStringLiteral("Running"), QStringLiteral("x")};
  const QString hebrew[] = {QString::fromUtf8("שלום"), QString::fromUtf8("עולם"), QString::fromUtf8("ספר"),
                            QString::fromUtf8("ב")};
  const QString arabic[] = {QString::fromUtf8("مرحبا"), QString::fromUtf8("بالعالم"), QString::fromUtf8("سلام")};
  const QString numbers[] = {QStringLiteral("123"), QStringLiteral("4.5"), QStringLiteral("2024"),
                             QStringLiteral("-7")};
  std::mt19937 random(20240612);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto word = [&](int kind) {
    switch (kind) {
      case 0:
        return latin[pick(std::size(latin))];
      case 1:
        return hebrew[pick(std::size(hebrew))];
      case 2:
        return arabic[pick(std::size(arabic))];
    }
    return numbers[pick(std::size(numbers))];
  };
  int checked = 0;
  int misplaced = 0;
  int wrong_in_fields = 0;
  int wrong_in_views = 0;
  for (int round = 0; round < 24; ++round) {
    const bool single = round % 2 == 0;
    QString value;
    const int lines = single ? 1 : 1 + pick(4);
    for (int line = 0; line < lines; ++line) {
      // The first word sets the paragraph's direction.
      value += word(pick(3));
      for (int words = 2 + pick(24); words > 0; --words) value += (pick(4) == 0 ? u'\t' : u' ') + word(pick(4));
      if (line + 1 < lines) value += QLatin1Char('\n');
    }
    const Kind& kind = single ? SINGLE_LINE[0] : MULTI_LINE[static_cast<std::size_t>(pick(std::size(MULTI_LINE)))];
    SCOPED_TRACE(testing::Message() << kind.name << ": " << value.toStdString());
    const auto widget = kind.show(value);
    widget->resize(140 + pick(300), widget->height());
    widget->grab();
    QAccessibleTextInterface& text = text_of(*widget);
    const QRect sight = sight_of(*widget);
    const std::vector<painted_text::Character> painted = painted_characters(*widget);
    for (const painted_text::Character& character : painted) {
      if (!sight.contains(character.box.toAlignedRect())) continue;
      const QRect place = text.characterRect(character.offset);
      if (!placed_on(place, character, painted) && misplaced++ == 0) {
        ADD_FAILURE() << "\"" << value.mid(character.offset, 1).toStdString() << "\" at " << character.offset
                      << " drawn at " << character.box.left() << ".." << character.box.right() << ", placed at "
                      << place.left() << ".." << place.left() + place.width();
      }
    }
    int& wrong = single ? wrong_in_fields : wrong_in_views;
    for (int i = 0; i < 300; ++i) {
      const QPoint point(sight.x() + pick(sight.width()), sight.y() + pick(sight.height()));
      const int under = painted_under(painted, point);
      if (under < 0) continue;
      const int answer = text.offsetAtPoint(point);
      if (answer != under && wrong++ == 0) {
        ADD_FAILURE() << "at " << point.x() - sight.x() << "," << point.y() - sight.y() << ": " << answer
                      << ", drawn there: " << under;
      }
      ++checked;
    }
  }
  EXPECT_EQ(misplaced, 0) << "characters placed away from their glyphs";
  EXPECT_EQ(wrong_in_fields, 0) << "points in fields answered with another character";
  EXPECT_EQ(wrong_in_views, 0) << "points in multi-line texts answered with another character";
  EXPECT_GT(checked, 1000);
}

}  // namespace
