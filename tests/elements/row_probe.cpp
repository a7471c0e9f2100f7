#include "row_probe.h"

#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "app/elements/common/resize_text_view.h"

namespace elements_test {

namespace {

using elements::common::text_field::ResizeTextView;

// Qt fits a row with its last glyph's overhang on the right.
qreal overhang(const QFontMetricsF& metrics, const QString& word) {
  return word.isEmpty() ? 0 : std::max<qreal>(0, -metrics.rightBearing(word.back()));
}

}  // namespace

QString short_words(int length) {
  QString text;
  for (int word = 0; text.size() < length; ++word) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    for (int letter = 0; letter < 1 + (word * 5 + word / 7) % 7; ++letter) {
      text += QChar(u'a' + (word * 3 + letter * 11) % 26);
    }
  }
  text.truncate(length);
  if (text.endsWith(QLatin1Char(' '))) text.back() = QLatin1Char('x');
  return text;
}

std::vector<Row> rows_in_sight(const ResizeTextView& view) {
  const QTextDocument& document = *view.document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout());
  const int first = view.cursorForPosition(QPoint(0, 0)).position();
  const int last = view.cursorForPosition(QPoint(0, view.viewport()->height() - 1)).position();
  std::vector<Row> rows;
  for (QTextBlock block = document.findBlock(first); block.isValid(); block = block.next()) {
    layout->ensureBlockLayout(block);
    const QTextLayout& lines = *block.layout();
    // A block ends its line where the text has a line break after it.
    const int block_end = block.position() + block.length() - 1;
    const bool ends_line = !block.next().isValid() || view.held_offset(block_end) != view.held_offset(block_end + 1);
    for (int i = 0; i < lines.lineCount(); ++i) {
      const QTextLine line = lines.lineAt(i);
      const int start = block.position() + line.textStart();
      if (start < first && start + line.textLength() <= first) continue;
      rows.push_back({block.text().mid(line.textStart(), line.textLength()), ends_line && i + 1 == lines.lineCount()});
      if (start > last) return rows;
    }
  }
  return rows;
}

QStringList texts_of(const std::vector<Row>& rows) {
  QStringList texts;
  for (const auto& row : rows) texts << row.text;
  return texts;
}

QStringList rows_that_end_short(const std::vector<Row>& rows, const ResizeTextView& view) {
  const QFontMetricsF metrics(view.base_font());
  const qreal width = view.viewport()->width();
  // What Qt's sums of glyph advances and the metrics' may differ by.
  constexpr qreal ROUNDING = 0.5;
  QStringList faults;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].ends_line) continue;
    const QString row = rows[i].text.trimmed();
    const QString next_word = rows[i + 1].text.section(QLatin1Char(' '), 0, 0);
    const qreal alone = metrics.horizontalAdvance(row) + overhang(metrics, row);
    const qreal with_next = metrics.horizontalAdvance(row + QLatin1Char(' ') + next_word) + overhang(metrics, next_word);
    if (alone > width + ROUNDING || with_next <= width - ROUNDING) {
      faults << QStringLiteral("row %1 of %2 characters: %3 px, %4 px with \"%5\", in %6 px")
                    .arg(i)
                    .arg(rows[i].text.size())
                    .arg(alone)
                    .arg(with_next)
                    .arg(next_word)
                    .arg(width);
    }
  }
  return faults;
}

}  // namespace elements_test
