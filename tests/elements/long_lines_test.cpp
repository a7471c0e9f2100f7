#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/elements/common/long_lines.h"

namespace {

using elements::common::long_lines::break_long_lines;
using elements::common::long_lines::MAX_PIECE;

// Every piece is short, nothing is lost, and the breaks fall where a reader would wrap.
TEST(LongLines, BreaksLongLinesIntoPiecesWithoutLosingOrSplittingCharacters) {
  const QString words = QStringLiteral("word ").repeated(1000);
  const QString letters = QString(3 * MAX_PIECE, QLatin1Char('x'));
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
      {"the line the text continues counts", QString(MAX_PIECE / 2, QLatin1Char('x')) + QStringLiteral("\nshort"),
       MAX_PIECE - 10, {1}},
      {"a text that starts past the bound", QStringLiteral("x\ny"), MAX_PIECE, {1}},
      {"the second line is long", QStringLiteral("a\n") + letters, 0, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qsizetype line_length = c.line_length;
    const auto pieces = break_long_lines(c.text, line_length);
    EXPECT_EQ(pieces.continued_lines, c.continued_lines);
    QStringList lines = pieces.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), c.text.count(QLatin1Char('\n')) + 1 + static_cast<qsizetype>(c.continued_lines.size()));
    QString joined = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const bool continued = std::find(c.continued_lines.begin(), c.continued_lines.end(), i) != c.continued_lines.end();
      joined += (continued ? QString() : QStringLiteral("\n")) + lines[i];
    }
    EXPECT_EQ(joined, c.text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size() + (i == 0 ? c.line_length : 0), MAX_PIECE) << i;
      EXPECT_FALSE(!lines[i].isEmpty() && lines[i].back().isHighSurrogate()) << i;
    }
    if (c.text == words) {
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].endsWith(QStringLiteral("word "))) << i;
    }
    EXPECT_EQ(line_length, lines.back().size() + (lines.size() == 1 ? c.line_length : 0));
  }
}

}  // namespace
