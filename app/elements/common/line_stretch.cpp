#include "app/elements/common/line_stretch.h"

#include <algorithm>
#include <utility>

#include <QTextLine>

#include "app/elements/common/long_lines.h"

namespace elements::common::long_lines {

namespace {

// The text from `from` to `to` laid out at `width` as a block of the document lays it out.
std::unique_ptr<QTextLayout> lay_out(const QString& text, qsizetype from, qsizetype to, qreal width,
                                     const TextStyle& style, Qt::LayoutDirection direction) {
  auto layout = std::make_unique<QTextLayout>(text.mid(from, to - from), style.font);
  QTextOption option = style.option;
  option.setTextDirection(direction);
  layout->setTextOption(option);
  if (style.formats) layout->setFormats(style.formats(from, to));
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
  }
  layout->endLayout();
  return layout;
}

// Whether the row of `stretch` (from `start`) before line `next` stays one row, as it was, once the text
// ends where line `next` starts. Laid out from the row before it, whose last characters shape its first.
bool stays_one_row(const QString& text, qsizetype start, const QTextLayout& stretch, int next, qreal width,
                   const TextStyle& style, Qt::LayoutDirection direction) {
  const int from_line = std::max(next - 2, 0);
  const qsizetype from = start + stretch.lineAt(from_line).textStart();
  const qsizetype row = start + stretch.lineAt(next - 1).textStart();
  const qsizetype end = start + stretch.lineAt(next).textStart();
  const auto cut = lay_out(text, from, end, width, style, direction);
  if (from == row) return cut->lineCount() == 1;
  return cut->lineCount() == 2 && cut->lineAt(1).textStart() == row - from;
}

}  // namespace

Qt::LayoutDirection line_direction(QStringView text, qsizetype line_start) {
  int isolates = 0;
  for (qsizetype at = line_start; at < text.size() && line_break_length(text, at) == 0; ++at) {
    char32_t code = text[at].unicode();
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[at], text[at + 1]);
      ++at;
    }
    switch (QChar::direction(code)) {
      case QChar::DirL:
        if (isolates == 0) return Qt::LeftToRight;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        if (isolates == 0) return Qt::RightToLeft;
        break;
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
        ++isolates;
        break;
      case QChar::DirPDI:
        if (isolates > 0) --isolates;
        break;
      default:
        break;
    }
  }
  return Qt::LeftToRight;
}

Stretch lay_out_stretch(const QString& text, qsizetype start, qreal width, const TextStyle& style,
                        Qt::LayoutDirection direction, qsizetype longest_row, qsizetype length) {
  // A row that holds the whole stretch may go on past it: the stretch doubles until it has a
  // second row or reaches the line's end.
  for (;; length *= 2) {
    const qsizetype most = std::min(start + length, text.size());
    qsizetype end = start;
    while (end < most && line_break_length(text, end) == 0) ++end;
    const bool line_ends = end < most || end == text.size();
    if (!line_ends && text.at(end - 1).isHighSurrogate()) --end;
    auto layout = lay_out(text, start, end, width, style, direction);
    const int count = layout->lineCount();
    if (line_ends) return {std::move(layout), count, end, true};
    if (count < 2) {
      if (length >= longest_row) return {std::move(layout), count, end, false};
      continue;
    }
    int rows = count - 1;
    while (rows > 0 && !stays_one_row(text, start, *layout, rows, width, style, direction)) --rows;
    // Not even its first row stays one once cut: a longer stretch has more rows to end at.
    if (rows == 0) continue;
    const qsizetype next = start + layout->lineAt(rows).textStart();
    return {std::move(layout), rows, next, false};
  }
}

}  // namespace elements::common::long_lines
