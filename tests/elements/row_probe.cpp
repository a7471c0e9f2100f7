#include "row_probe.h"

#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QGlyphRun>
#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/elements/common/resize_text_view.h"
#include "ui/drawn_rows.h"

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
  // From the row drawn at the top: the row above it in its block may end a fraction of a pixel
  // into the view, and a right-to-left row's start is at its right.
  const int first = ui_test::top_row(view).start;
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

namespace {

// Where the glyphs of the character at `position` start in the row (a cursor's place between
// runs of two directions is either run's edge).
constexpr qreal NO_GLYPH = 1e9;

qreal glyph_x(const QTextLine& line, int position) {
  qreal x = NO_GLYPH;
  for (const QGlyphRun& run : line.glyphRuns(position, 1)) {
    for (const QPointF& place : run.positions()) x = std::min(x, place.x());
  }
  return x;
}

struct TopOfPlainTextEdit : QPlainTextEdit {
  static QTextBlock of(const QPlainTextEdit& edit) { return (edit.*&TopOfPlainTextEdit::firstVisibleBlock)(); }
};

}  // namespace

QTextBlock top_block(const ResizeTextView& view) { return TopOfPlainTextEdit::of(view); }

namespace {

// Shorter than Qt's longest item.
constexpr qsizetype RUN = 4000;
// No word of the tests' texts is as long: the rows of a run that end this far before its cut are
// the whole line's (which row a word goes to depends on where it ends).
constexpr qsizetype CUT_REACH = 1000;

}  // namespace

WholeLine::WholeLine(const QString& line, const QFont& font, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  for (qsizetype start = 0; start < line.size();) {
    qsizetype cut = std::min(start + RUN, line.size());
    if (cut < line.size() && line.at(cut - 1).isHighSurrogate()) --cut;
    auto layout = std::make_unique<QTextLayout>(line.mid(start, cut - start), font);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
      row.setLeadingIncluded(true);
      row.setLineWidth(width);
    }
    layout->endLayout();
    qsizetype end = cut;
    if (cut < line.size()) {
      int rows = layout->lineCount();
      while (rows > 1 && start + layout->lineAt(rows - 1).textStart() > cut - CUT_REACH) --rows;
      end = start + layout->lineAt(rows - 1).textStart();
    }
    runs_.push_back({start, end, std::move(layout)});
    start = end;
  }
}

std::pair<QTextLine, qsizetype> WholeLine::row_at(qsizetype offset) const {
  const auto run = std::find_if(runs_.begin(), runs_.end(), [offset](const Run& r) { return offset < r.end; });
  if (run == runs_.end()) return {QTextLine(), 0};
  return {run->layout->lineForTextPosition(static_cast<int>(offset - run->start)), run->start};
}

QStringList WholeLine::faults_in(const ResizeTextView& view, Compare compare) const {
  const QTextDocument& document = *view.document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout());
  if (!top_block(view).isValid()) return {QStringLiteral("the view's top is no block")};
  // What Qt's sums of glyph advances may differ by.
  constexpr qreal ROUNDING = 1;
  const int first = ui_test::top_row(view).start;
  const int last = view.cursorForPosition(QPoint(0, view.viewport()->height() - 1)).position();
  QStringList faults;
  for (QTextBlock block = document.findBlock(first); block.isValid(); block = block.next()) {
    layout->ensureBlockLayout(block);
    const QTextLayout& lines = *block.layout();
    for (int i = 0; i < lines.lineCount(); ++i) {
      const QTextLine line = lines.lineAt(i);
      const int start = block.position() + line.textStart();
      const int end = start + line.textLength();
      if (end <= first && start < first) continue;
      const int offset = view.held_offset(start);
      const auto [whole, run_start] = row_at(offset);
      const qsizetype whole_start = run_start + (whole.isValid() ? whole.textStart() : 0);
      if (!whole.isValid() || whole_start != offset || whole.textLength() != view.held_offset(end) - offset) {
        faults << QStringLiteral("the row [%1, %2) where the whole line has [%3, %4)")
                      .arg(offset)
                      .arg(view.held_offset(end))
                      .arg(whole_start)
                      .arg(whole_start + (whole.isValid() ? whole.textLength() : 0));
      } else if (compare == Compare::RowsAndPlaces) {
        for (int at = start; at < end; ++at) {
          // A position of the document that holds no character of the text (a mark of direction
          // before a piece) is not compared.
          if (view.held_offset(at + 1) == view.held_offset(at)) continue;
          const qreal drawn = glyph_x(line, at - block.position());
          const qreal placed = glyph_x(whole, static_cast<int>(view.held_offset(at) - run_start));
          // A space that ends a row has no glyph.
          if (drawn == NO_GLYPH || placed == NO_GLYPH) continue;
          if (std::abs(drawn - placed) > ROUNDING) {
            faults << QStringLiteral("character %1 drawn at x %2 where the whole line has it at %3")
                          .arg(view.held_offset(at))
                          .arg(drawn)
                          .arg(placed);
            break;
          }
        }
      }
      if (end >= last) return faults;
    }
  }
  return faults;
}

}  // namespace elements_test
