#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "app/elements/common/long_lines.h"

namespace {

using elements::common::long_lines::break_long_lines;
using elements::common::long_lines::line_break_length;
using elements::common::long_lines::MAX_PIECE;

// The lines of `text` as a text document holds them: one block each.
QStringList document_lines(const QString& text) {
  QTextDocument document;
  QTextCursor(&document).insertText(text);
  QStringList lines;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) lines << block.text();
  return lines;
}

// Every piece is short, nothing is lost, and the breaks fall where a reader would wrap. The
// lines are counted as a text document counts them, at every line break it starts a block at.
TEST(LongLines, BreaksLongLinesIntoPiecesWithoutLosingOrSplittingCharacters) {
  const QString words = QStringLiteral("word ").repeated(1000);
  const QString letters = QString(3 * MAX_PIECE, QLatin1Char('x'));
  const QString half = QString(MAX_PIECE / 2 + 100, QLatin1Char('x'));
  // Pairs of UTF-16 units, the first piece's bound between the two units of one.
  const QString emoji = QLatin1Char('a') + QStringLiteral("🙂").repeated(MAX_PIECE);
  struct Case {
    const char* name;
    QString text;
    qsizetype line_length;  // of the line the text continues
    std::vector<qsizetype> continued_lines;
  };
  const Case cases[] = {
      {"short lines stay", QStringLiteral("a\nb\nc"), 0, {}},
      {"a line as long as a piece stays", QString(MAX_PIECE, QLatin1Char('x')), 0, {}},
      {"words: after a space", words, 0, {1, 2}},
      {"no space: at the bound", letters, 0, {1, 2}},
      {"a pair is never split", emoji, 0, {1, 2}},
      {"a pair that starts the text on the bound goes whole to the next piece",
       QStringLiteral("🙂").repeated(3), MAX_PIECE - 1, {1}},
      {"a pair that starts the text past the bound", QStringLiteral("🙂x"), MAX_PIECE, {1}},
      {"the line the text continues counts", QString(MAX_PIECE / 2, QLatin1Char('x')) + QStringLiteral("\nshort"),
       MAX_PIECE - 10, {1}},
      {"a text that starts past the bound", QStringLiteral("x\ny"), MAX_PIECE, {1}},
      {"the second line is long", QStringLiteral("a\n") + letters, 0, {2, 3}},
      {"a lone carriage return ends a line", half + QLatin1Char('\r') + half, 0, {}},
      {"a carriage return and a line feed are one break", half + QStringLiteral("\r\n") + letters, 0, {2, 3}},
      {"a paragraph separator ends a line", half + QChar(QChar::ParagraphSeparator) + half, 0, {}},
      {"the frame marks end a line", half + QChar(0xFDD0) + half + QChar(0xFDD1) + half, 0, {}},
      {"a line separator breaks inside its line", half + QChar(QChar::LineSeparator) + half, 0, {1}},
      {"line breaks of every kind", QStringLiteral("\r\r\n\n\r") + letters + QStringLiteral("\r"), 0, {5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qsizetype line_length = c.line_length;
    const auto pieces = break_long_lines(c.text, line_length);
    const QStringList lines = document_lines(pieces.text);
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), pieces.line_starts.size() + 1);
    // Each line is the text from its start on, up to the next line's start or a line break there.
    std::vector<qsizetype> continued;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      const qsizetype start = i == 0 ? 0 : pieces.line_starts[i - 1];
      const qsizetype end = start + lines[i].size();
      EXPECT_EQ(lines[i], c.text.mid(start, lines[i].size()));
      const qsizetype next = i + 1 < lines.size() ? pieces.line_starts[i] : c.text.size();
      if (next == end) {
        if (i + 1 < lines.size()) continued.push_back(i + 1);
      } else {
        ASSERT_LT(end, c.text.size());
        EXPECT_EQ(line_break_length(c.text, end), next - end);
      }
      EXPECT_LE(lines[i].size() + (i == 0 ? c.line_length : 0), MAX_PIECE);
      EXPECT_FALSE(!lines[i].isEmpty() && lines[i].back().isHighSurrogate());
      EXPECT_FALSE(!lines[i].isEmpty() && lines[i].front().isLowSurrogate());
    }
    EXPECT_EQ(continued, c.continued_lines);
    if (c.text == words) {
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].endsWith(QStringLiteral("word "))) << i;
    }
    EXPECT_EQ(line_length, lines.back().size() + (lines.size() == 1 ? c.line_length : 0));
  }
}

}  // namespace
