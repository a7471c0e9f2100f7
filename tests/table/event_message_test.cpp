// Events whose message or reason is hostile in size: a megabyte of text with twenty thousand
// line breaks. The row shows a few lines of it and is measured and drawn from a bounded prefix;
// the whole text stays on the event's page.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

#include "app/controls/style.h"
#include "app/controls/table/cell_delegate.h"
#include "app/controls/table/cell_text.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_model.h"
#include "app/controls/table/wrapped_texts.h"
#include "kube/object.h"
#include "table_fixture.h"
#include "ui/ui_actions.h"

namespace {

using controls::table::CellDelegate;
using controls::table::Table;
using controls::table::WrappedTexts;
using table_test::column_of;

entity::Entity event(const std::string& name, int number, const std::string& reason, const std::string& message) {
  const entity::EntityType kind = entity::EntityType::Event{"Pod", "web", "shop"};
  // The texts here hold no quotes or backslashes; line breaks are escaped.
  const auto escaped = [](std::string text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
  };
  const std::string json = fmt::format(
      R"({{"apiVersion":"v1","kind":"Event","metadata":{{"name":"{}","namespace":"shop","uid":"{}"}},)"
      R"("involvedObject":{{"kind":"Pod","name":"web","namespace":"shop"}},"reason":"{}","message":"{}",)"
      R"("type":"Warning","count":1,"lastTimestamp":"2026-01-01T00:00:00Z"}})",
      name, table_test::uid(number), escaped(reason), escaped(message));
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value());
  auto converted = kind.convert(object->value());
  EXPECT_TRUE(converted.has_value());
  return std::move(*converted);
}

// About a megabyte: 20,000 lines of 52 characters.
std::string huge_message() {
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line) text += fmt::format("line {:05} of a message that goes on and on\n", line);
  return text;
}

TEST(TableEventMessages, AHugeMessageShowsAFewLinesMeasuredAndDrawnFromABoundedPrefix) {
  const std::string message = huge_message();
  ASSERT_GE(std::count(message.begin(), message.end(), '\n'), 20'000);
  const std::string reason(1 << 20, 'R');
  row_set::RowSet rows = table_test::listed(
      entity::EntityType::Event{"Pod", "web", "shop"},
      {event("huge", 1, reason, message), event("small", 2, "BackOff", "Back-off restarting failed container")});
  Table table(controls::style::Style::dark(), rows);
  table.resize(1000, 400);
  table.show();
  auto& delegate = dynamic_cast<CellDelegate&>(*table.itemDelegate());
  const int message_column = column_of(table, "message");
  // The rows are fitted to their messages at the column's width a moment after they are shown.
  ASSERT_TRUE(ui_test::wait_until([&] {
    const int width = table.columnWidth(message_column);
    const int one_line = delegate.multi_line_height("one line", width);
    return table.rowHeight(0) != table.rowHeight(1) &&
           std::min(table.rowHeight(0), table.rowHeight(1)) == one_line;
  })) << "the rows are fitted";
  const int width = table.columnWidth(message_column);

  const auto& shown = delegate.wrapped(message, width);
  ASSERT_EQ(shown.lines.size(), static_cast<std::size_t>(WrappedTexts::MAX_LINES));
  EXPECT_EQ(shown.lines.front().text(), QStringLiteral("line 00000 of a message that goes on and on"));
  EXPECT_TRUE(shown.lines.back().text().endsWith(QChar(0x2026))) << shown.lines.back().text().toStdString();
  EXPECT_LE(WrappedTexts::prefix(message).text.size(), static_cast<qsizetype>(WrappedTexts::MAX_PREFIX_BYTES));

  // Row heights: the huge message's row is as high as its few lines, the short one's as one line.
  int huge_row = 0;
  for (int row = 0; row < table.table_model().rowCount(); ++row) {
    if (table.table_model().index(row, message_column).data().toString().startsWith(QStringLiteral("line"))) {
      huge_row = row;
    }
  }
  const int most = delegate.multi_line_height("1\n2\n3\n4\n5", width);
  EXPECT_EQ(delegate.multi_line_height(message, width), most);
  EXPECT_LE(table.rowHeight(huge_row), most);
  EXPECT_EQ(table.rowHeight(1 - huge_row), delegate.multi_line_height("one line", width));

  // What the model hands out for the cells (tooltips, accessibility) is bounded too.
  for (const char* name : {"message", "reason"}) {
    SCOPED_TRACE(name);
    const QString text = table.table_model().index(huge_row, column_of(table, name)).data().toString();
    EXPECT_LE(text.size(), static_cast<qsizetype>(controls::table::MAX_CELL_TEXT_BYTES + 1));
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
  }

  // A resize of the column measures and draws again from the prefix: still a few lines.
  table.setColumnWidth(message_column, 120);
  EXPECT_EQ(delegate.wrapped(message, 120).lines.size(), static_cast<std::size_t>(WrappedTexts::MAX_LINES));
  EXPECT_LE(table.rowHeight(huge_row), delegate.multi_line_height("1\n2\n3\n4\n5", 120));
  QImage image(table.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  table.render(&painter);
}

// A reason is one line: its line breaks and bidirectional controls show as their escapes. A
// message keeps its lines and escapes the controls.
TEST(TableEventMessages, TextsThatPretendShowTheirControls) {
  row_set::RowSet rows = table_test::listed(entity::EntityType::Event{"Pod", "web", "shop"},
                                            {event("tricky", 1, "Pulled\nKilling", "done\nnext \u202Eeurt")});
  Table table(controls::style::Style::dark(), rows);
  const auto text = [&](const char* column) {
    return table.table_model().index(0, column_of(table, column)).data().toString();
  };
  EXPECT_EQ(text("reason"), QStringLiteral("Pulled\\nKilling"));
  EXPECT_EQ(text("message"), QStringLiteral("done\nnext \\u202Eeurt"));
  const auto& shown = dynamic_cast<CellDelegate&>(*table.itemDelegate()).wrapped("done\nnext \u202Eeurt", 400);
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.lines.back().text(), QStringLiteral("next \\u202Eeurt"));
}

// The cut never splits a character, drops a trailing line break (LF or CRLF), and a short text is
// whole.
TEST(TableEventMessages, PrefixCutsAtCharactersAndLineBreaks) {
  struct Case {
    const char* name;
    std::string text;
    QString prefix;
    bool cut;
  };
  const std::string wide(WrappedTexts::MAX_PREFIX_BYTES - 1, 'a');
  const Case cases[] = {
      {"short", "Back-off\r\nrestarting", QStringLiteral("Back-off\u2028restarting"), false},
      {"trailing break", "one line\n", QStringLiteral("one line"), false},
      {"six lines", "1\n2\n3\n4\n5\n6", QStringLiteral("1\u20282\u20283\u20284\u20285"), true},
      {"five lines and a break", "1\n2\n3\n4\n5\n", QStringLiteral("1\u20282\u20283\u20284\u20285"), false},
      {"six CRLF lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6", QStringLiteral("1\u20282\u20283\u20284\u20285"), true},
      {"five CRLF lines and a break", "1\r\n2\r\n3\r\n4\r\n5\r\n", QStringLiteral("1\u20282\u20283\u20284\u20285"),
       false},
      {"a character across the bound", wide + "\xC3\xA9" + "tail", QString::fromStdString(wide), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto prefix = WrappedTexts::prefix(c.text);
    EXPECT_EQ(prefix.text, c.prefix);
    EXPECT_EQ(prefix.cut, c.cut);
  }
  // The fifth line of a CRLF message that goes on ends in the ellipsis, with no escape before it.
  WrappedTexts texts(QFont(), 4);
  const auto& shown = texts.get("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 400);
  ASSERT_EQ(shown.lines.size(), static_cast<std::size_t>(WrappedTexts::MAX_LINES));
  EXPECT_EQ(shown.lines.back().text(), QStringLiteral("5\u2026"));
}

}  // namespace
