#pragma once

// The rows a text view draws, for tests of where a long line wraps: the texts of the rows in
// sight, and the rows among them that end where the line does not wrap.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <utility>
#include <vector>

namespace elements::common::text_field {
class ResizeTextView;
}

namespace elements_test {

// Words of one to seven letters with one space between them, `length` characters in all: a line
// that a reader wraps only at its spaces.
QString short_words(int length);

struct Row {
  QString text;
  // Whether the text's line ends with the row.
  bool ends_line = false;
};

// The rows the view draws from its top to its bottom, and the row after them, as the view lays
// its document out.
std::vector<Row> rows_in_sight(const elements::common::text_field::ResizeTextView& view);

// The texts of the rows.
QStringList texts_of(const std::vector<Row>& rows);

// The rows of `rows` (of lines of short words; the last only gives the word after the one before
// it) that are wider than the view, or end inside a line where the next word would still fit:
// each described with its widths.
QStringList rows_that_end_short(const std::vector<Row>& rows, const elements::common::text_field::ResizeTextView& view);

// The block the view draws from its top (the plain text edit keeps it to itself).
QTextBlock top_block(const elements::common::text_field::ResizeTextView& view);

// A text of one line laid out whole, as the view lays out a line at `width` (in the direction of
// its first strong character): the rows and the places of the characters the view should draw,
// however it holds the line.
// Qt shapes a layout's text in items of at most 4096 characters, cut wherever that falls: a word
// cut in two is shaped as two, and a layout of a longer line ends the row across the cut early
// (seen in Arabic). So the line is laid out in runs shorter than that, each from a row start of
// the run before, of which it keeps only the rows that end well before the run's cut.
class WholeLine {
 public:
  WholeLine(const QString& line, const QFont& font, qreal width);
  // What is compared: where the rows start and end, and where each character is drawn in them.
  enum class Compare { RowsAndPlaces, Rows };
  // The rows the view draws from its top to its bottom that are not rows of the whole line, or
  // place a character elsewhere in the row, each described.
  QStringList faults_in(const elements::common::text_field::ResizeTextView& view,
                        Compare compare = Compare::RowsAndPlaces) const;

 private:
  struct Run {
    qsizetype start = 0;
    // Where the rows kept end.
    qsizetype end = 0;
    std::unique_ptr<QTextLayout> layout;
  };
  // The row holding `offset`, and where its run starts; an invalid row past the line's end.
  std::pair<QTextLine, qsizetype> row_at(qsizetype offset) const;

  std::vector<Run> runs_;
};

}  // namespace elements_test
